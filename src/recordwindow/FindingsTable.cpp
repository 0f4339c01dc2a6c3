/*
 * Shows and edits the findings of the weld that a FindingsSource presents. FindingsModel reads the
 * weld, the verdicts and any refused entries from the source, and passes edits back through
 * setFindingCell. After the source changes, update() either resets the model or marks every cell
 * changed. FindingsDelegate supplies a combo box for the judgement and a line edit with a
 * RowPicker for the catalogue row. FindingsTable refits row heights when the model signals a
 * change, keeps cells out from under a frozen column, and moves through editable cells with the
 * keyboard, skipping the ones that take no entry.
 */
#include "recordwindow/FindingsTable.h"

#include "evaluation/WeldWords.h"
#include "record/PlainText.h"
#include "record/RowLookup.h"
#include "recordwindow/FrozenColumn.h"
#include "recordwindow/RowPicker.h"
#include "recordwindow/VerdictLook.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QLineEdit>

#include <algorithm>

namespace veltrano {

using namespace findings;

using record::Finding;
using record::FindingVerdict;
using record::Judgement;
using record::Weld;

namespace {

// Unlike the print helper, this keeps line breaks, because cells here may show several lines.
QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// Indexed by the column enum, so the titles must stay in the order of ColRow through ColReason.
const char* const kColumnTitles[ColumnCount] = {"Katalogzeile", "Messwert",  "Länge [mm]",
                                                "Ort",          "Bemerkung", "Urteil des Prüfers",
                                                "Grenzwert",    "Ergebnis",  "Begründung"};

// Why the judgement of a finding whose verdict is computed cannot be
// entered; a judgement kept in the file from before is named.
QString judgementNotNeeded(const Finding& f, const FindingVerdict& v)
{
    // Checked in order: a numeric limit first, then a verdict given by the catalogue, and
    // otherwise the verdict's own reason.
    QString why;
    if (v.limit)
        why = QStringLiteral("Das Ergebnis ergibt sich aus dem Grenzwert; ein Urteil des Prüfers wird hier nicht "
                             "gebraucht.");
    else if (v.belongs && v.verdict != record::Verdict::Open)
        why = QStringLiteral("Das Ergebnis steht im Katalog; ein Urteil des Prüfers wird hier nicht gebraucht.");
    else
        why = QStringLiteral("Ein Urteil des Prüfers zählt hier nicht: %1.").arg(qs(v.reason));
    // A stored judgement other than None adds a second line saying that it is kept in the file but
    // does not count.
    if (f.judgement != Judgement::None)
        why += QStringLiteral("\nDas gespeicherte Urteil »%1« bleibt in der Datei, zählt aber nicht.")
                   .arg(judgementText(f.judgement));
    return why;
}

} // namespace

QString findingsColumnTitle(int column)
{
    // A column outside 0..ColumnCount-1 gives an empty title.
    return column >= 0 && column < ColumnCount ? QString::fromUtf8(kColumnTitles[column]) : QString();
}

QString numberText(const record::WrittenNumber& n)
{
    const auto v = n.value();
    return v ? qs(v->text(",")) : qs(n.text);
}

// ---------------------------------------------------------------------------
// The model

FindingsModel::FindingsModel(FindingsSource& source, QObject* parent)
    : QAbstractTableModel(parent)
    , m_source(source)
{
}

// A reset happens when the row count or the shown weld's index changes; switching from one weld
// with 3 findings to another with 3 still resets, because the index differs. Otherwise all cells
// are reported changed, and with no rows nothing is emitted.
void FindingsModel::update()
{
    const Weld* w = m_source.shownWeld();
    const int rows = w ? static_cast<int>(w->findings.size()) : 0;
    if (rows != m_rows || m_source.shownWeldIndex() != m_shownWeld) {
        beginResetModel();
        m_rows = rows;
        m_shownWeld = m_source.shownWeldIndex();
        endResetModel();
    } else if (rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, ColumnCount - 1));
    }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return findingsColumnTitle(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags FindingsModel::flags(const QModelIndex& index) const
{
    // The inspector's judgement is taken only where it decides the verdict;
    // elsewhere it stands greyed.
    if (index.column() == ColJudgement) {
        const FindingVerdict* v = m_source.findingVerdict(index.row());
        // Without a verdict, or when the verdict does not rest on the inspector, the judgement
        // cell gets no flags at all: it is neither enabled, selectable nor editable.
        if (!v || !v->inspectorDecides)
            return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only columns 0..kLastEditable take entries; the columns after them are computed.
    if (index.column() <= kLastEditable)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const
{
    const Weld* w = m_source.shownWeld();
    if (!w || index.row() >= static_cast<int>(w->findings.size()))
        return {};
    const Finding& f = w->findings[static_cast<std::size_t>(index.row())];
    const FindingVerdict* v = m_source.findingVerdict(index.row());
    // The entry that the source refused, shown in place of the stored value; badReason decides
    // whether a cell counts as bad.
    const QString bad = m_source.badCell(index.row(), index.column());
    const bool isBad = !m_source.badReason(index.row(), index.column()).isEmpty();
    // A finding with a refused entry has no verdict until it is corrected:
    // the verdict of its last valid entries would mislead.
    if (index.column() == ColVerdict || index.column() == ColReason) {
        QString refused;
        // Takes the first refusal reason in the row's editable columns, left to right.
        for (int c = 0; c <= kLastEditable && refused.isEmpty(); ++c)
            refused = m_source.badReason(index.row(), c);
        if (!refused.isEmpty()) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                // The verdict column reads "ungültig" and the reason column shows why the entry
                // was refused.
                return index.column() == ColVerdict ? QStringLiteral("ungültig") : refused;
            case Qt::ToolTipRole:
                return refused;
            case Qt::BackgroundRole:
                return kBadBackground;
            case Qt::ForegroundRole:
                return QColor(Qt::black);
            default:
                break;
            }
        }
    }

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        if (isBad)
            return bad;
        // EditRole asks for the plain stored text, for example no dash and no unit.
        return text(f, v, index.column(), role == Qt::EditRole);
    case Qt::BackgroundRole:
        if (isBad)
            return kBadBackground;
        if (v && index.column() == ColVerdict)
            return verdictBackground(v->verdict);
        return {};
    case Qt::ForegroundRole:
        if (v && index.column() == ColVerdict)
            return verdictForeground(v->verdict);
        return {};
    case Qt::FontRole:
        if (index.column() == ColVerdict) {
            // The verdict column uses the source's table font in bold.
            QFont font = m_source.tableFont();
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ToolTipRole:
        if (isBad)
            return m_source.badReason(index.row(), index.column());
        return toolTip(*w, f, v, index.column());
    case Qt::AccessibleDescriptionRole:
        // A disabled judgement cell gives assistive tools the explanation of why no judgement is
        // needed.
        if (index.column() == ColJudgement && !(flags(index) & Qt::ItemIsEnabled))
            return toolTip(*w, f, v, index.column());
        return {};
    default:
        return {};
    }
}

bool FindingsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Both checks come from flags(), so a disabled judgement cannot be set through the model
    // either; the source's answer is returned as is.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    return m_source.setFindingCell(index.row(), index.column(), value.toString());
}

QString FindingsModel::text(const Finding& f, const FindingVerdict* v, int column, bool forEditing) const
{
    switch (column) {
    case ColRow:
        return f.record ? m_source.rowTitle(*f.record) : QString();
    case ColValue: {
        // No measured value: a dash to read, an empty field to type into.
        if (!f.value)
            return forEditing ? QString() : QStringLiteral("\u2013");
        const auto value = f.value->value();
        // The unit is added only for display, and only when the verdict has a unit and the typed
        // value parses; otherwise the text is shown as typed.
        return (forEditing || !v || v->unit.empty() || !value) ? numberText(*f.value)
                                                               : qs(record::quantityText(*value, v->unit, ","));
    }
    case ColLength:
        return f.length ? numberText(*f.length) : QString();
    case ColLocation:
        return f.location ? qs(*f.location) : QString();
    case ColRemark:
        return f.remark ? qs(*f.remark) : QString();
    case ColJudgement:
        return judgementText(f.judgement);
    case ColLimit:
        if (!v)
            return {};
        if (v->limit) // with its direction: "≤ 0,33 mm", "≥ 110°"
            return qs(record::boundedLimitText(*v->limit, v->bound, v->unit, ","));
        // Without a numeric limit, a row that belongs shows the catalogue's limit text, and any
        // other row reads "nicht zutreffend".
        return v->belongs ? qs(v->limitText) : QStringLiteral("nicht zutreffend");
    case ColVerdict:
        return v ? verdictText(v->verdict) : QString();
    case ColReason:
        return v ? qs(v->reason) : QString();
    default:
        return {};
    }
}

QString FindingsModel::toolTip(const Weld& w, const Finding& f, const FindingVerdict* v, int column) const
{
    if (!v)
        return {};
    // The limit, verdict and reason columns all show the reason as their tooltip.
    if (column >= ColLimit)
        return qs(v->reason);
    if (column == ColJudgement)
        return v->inspectorDecides ? QString() : judgementNotNeeded(f, *v);
    if (column != ColRow)
        return {};
    // The whole row, which the column may cut: number, reference numbers,
    // name and group, and the level's limit text for this weld.
    if (!f.record)
        return qs(v->reason); // "Katalogzeile wählen"
    const int row = *f.record;
    const record::CatalogueRows& rows = m_source.catalogueRows();
    // An empty name falls back to the verdict's reason instead of the row description.
    const record::RowNames names = record::rowNames(row, rows);
    if (names.name.empty())
        return qs(v->reason);
    QStringList lines{QStringLiteral("Zeile %1: %2").arg(row).arg(qs(names.name))};
    if (!names.reference.empty())
        lines << (names.reference.find(',') == std::string::npos ? QStringLiteral("Ordnungsnummer %1")
                                                                 : QStringLiteral("Ordnungsnummern %1"))
                     .arg(qs(names.reference));
    if (!names.group.empty())
        lines << QStringLiteral("Gruppe %1").arg(qs(names.group));
    // The level used for the limit text can differ from the weld's level; the difference is then
    // marked "(Schweißerprüfung)".
    const QualityLevel level = record::textLevel(w, row);
    lines << QStringLiteral("Bewertungsgruppe %1%2: %3")
                 .arg(QString::fromLatin1(levelLetter(level)),
                      level == w.level ? QString() : QStringLiteral(" (Schweißerprüfung)"),
                      qs(record::simplified(rows.text(row, limitColumn(level)))));
    if (v->limit)
        lines << QStringLiteral("Grenzwert für diese Naht: %1")
                     .arg(qs(record::boundedLimitText(*v->limit, v->bound, v->unit, ",")));
    else if (!v->belongs)
        lines << qs(v->reason);
    return lines.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------
// The editors

FindingsDelegate::FindingsDelegate(const FindingsSource& source, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_source(source)
{
}

QWidget* FindingsDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const QString name = findingsColumnTitle(index.column());
    if (index.column() == ColJudgement) {
        auto* box = new QComboBox(parent);
        // Items in the order None, Accepted, Rejected, matched back by their text in
        // setEditorData.
        box->addItems(
            {judgementText(Judgement::None), judgementText(Judgement::Accepted), judgementText(Judgement::Rejected)});
        box->setAccessibleName(name);
        return box;
    }
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    w->setAccessibleName(name);
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && index.column() == ColRow) {
        // The rows that can belong to this weld, found by number,
        // reference number or any part of the name, under their groups.
        std::vector<RowPicker::Entry> entries;
        // Only the rows the source offers for this weld are listed, each under its catalogue
        // group.
        for (int row : m_source.offeredRows())
            entries.push_back({m_source.rowTitle(row), qs(record::rowNames(row, m_source.catalogueRows()).group)});
        auto* picker = new RowPicker(entries, edit);
        edit->setPlaceholderText(QStringLiteral("Nummer, Ordnungsnummer oder Name"));
        // createEditor is const, but emitting the delegate's signals needs a non-const pointer.
        auto* self = const_cast<FindingsDelegate*>(this);
        // Choosing a row commits the text, then closes the editor with the picker's hint.
        picker->onTake = [self, edit](QAbstractItemDelegate::EndEditHint hint) {
            emit self->commitData(edit);
            emit self->closeEditor(edit, hint);
        };
    }
    return w;
}

void FindingsDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // findText returns -1 for an unknown text; the max turns that into index 0, the None item.
        box->setCurrentIndex(std::max(0, box->findText(index.data(Qt::EditRole).toString())));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->selectAll();
}

void FindingsDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // The chosen text goes to the model, which passes it on to the source.
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool FindingsDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter commits, and EditNextItem makes FindingsTable::closeEditor move to the
        // next editable cell.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* editor = qobject_cast<QWidget*>(object);
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------------------
// The view

FindingsTable::FindingsTable(QWidget* parent)
    : QTableView(parent)
{
    // Wrapped texts change their height when a column's width changes, so the rows are fitted
    // again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { resizeRowsToContents(); });
}

// The rows are fitted when the texts change, and not on every layout, which
// would also ask the model while the window goes.
void FindingsTable::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    const auto fit = [this] { resizeRowsToContents(); };
    connect(model, &QAbstractItemModel::modelReset, this, fit);
    connect(model, &QAbstractItemModel::dataChanged, this, fit);
    connect(model, &QAbstractItemModel::rowsInserted, this, fit);
}

void FindingsTable::keepInSight(int column)
{
    // The frozen column is made once and only while a model is set; later calls change nothing.
    if (!m_frozen && model())
        m_frozen = new FrozenColumn(*this, column);
}

void FindingsTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    // A cell is never left behind the column kept in sight.
    if (!m_frozen || !index.isValid() || isColumnHidden(index.column()))
        return;
    const int covered = m_frozen->coveredWidth();
    const int left = visualRect(index).left();
    // Scrolls back by the overlap; for example, a covered width of 120 px and a cell starting at
    // 80 px scrolls 40 px to the left.
    if (covered > 0 && left < covered)
        horizontalScrollBar()->setValue(std::max(0, horizontalScrollBar()->value() - (covered - left)));
}

void FindingsTable::keyPressEvent(QKeyEvent* event)
{
    // The shortcuts act only outside an editor and without modifier keys, so typing in an editor
    // is left alone.
    if (state() != EditingState && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Delete:
            if (onDelete)
                onDelete();
            return;
        case Qt::Key_Insert:
            if (onInsert)
                onInsert();
            return;
        case Qt::Key_Escape:
            if (onRevert)
                onRevert();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentIndex().isValid()) {
                // On a cell that takes no entry, Return moves on to the next one that does.
                if (currentIndex().flags() & Qt::ItemIsEditable)
                    edit(currentIndex());
                else
                    moveOn(1);
            }
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void FindingsTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Closed with NoHint so that the base class does not step on its own; moveOn then steps and
    // skips cells that take no entry.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    moveOn(hint == QAbstractItemDelegate::EditNextItem ? 1 : -1);
}

void FindingsTable::moveOn(int step)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    int row = current.row();
    // The column is clamped to kLastEditable, so stepping forward from a computed column such as
    // the verdict starts at column 0 of the next row.
    int column = std::min(current.column(), kLastEditable);
    QModelIndex next;
    do { // past the fields that take no entry, such as a judgement not needed
        column += step;
        if (column > kLastEditable) {
            column = 0;
            ++row;
        } else if (column < 0) {
            column = kLastEditable;
            --row;
        }
        // Reaching either end of the table stops the move and leaves the current cell unchanged.
        if (row < 0 || row >= model()->rowCount())
            return;
        next = model()->index(row, column);
    } while (!(next.flags() & Qt::ItemIsEditable));
    setCurrentIndex(next);
    edit(next);
}

} // namespace veltrano
