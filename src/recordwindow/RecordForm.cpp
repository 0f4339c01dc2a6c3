/*
 * Record window: edits an inspection record made of header data, welds and their findings, and
 * shows the verdicts judged from it. Entries go from the fields into a candidate copy of the
 * record and are validated there; a refused entry is marked on its field, or, in the findings
 * table, kept in m_badCells by weld, row and column. Accepted changes go through edit(), which
 * pushes a RecordEdit holding whole before/after snapshots onto the undo stack; the push runs
 * redo, which calls setState. setState carries the refused entries over and calls refresh, which
 * judges the record again and repaints every field, the weld list and the findings model. The
 * window is also the FindingsSource the findings model reads.
 */
#include "recordwindow/RecordForm.h"

#include "evaluation/WeldWords.h"
#include "look/WindowLook.h"
#include "record/RecordFile.h"
#include "record/RowLookup.h"
#include "recordprint/RecordPrint.h"
#include "recordwindow/FindingsTable.h"
#include "recordwindow/RecordFileQuestions.h"
#include "recordwindow/RecordRecovery.h"
#include "recordwindow/VerdictLook.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QUndoStack>

#include <algorithm>

namespace veltrano {

using namespace findings;

using record::Finding;
using record::FindingVerdict;
using record::Judgement;
using record::Record;
using record::Verdict;
using record::Weld;
using record::WrittenNumber;

namespace {

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string ss(const QString& s)
{
    // QString::toStdString yields UTF-8.
    return s.toStdString();
}

WrittenNumber typedNumber(const QString& text)
{
    return WrittenNumber::typed(ss(text.trimmed()));
}

std::optional<std::string> optionalText(const QString& text)
{
    // Text of only blanks counts as nothing entered, so clearing a field removes the value instead
    // of storing spaces.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return ss(t);
}

// The date of the header as a German reader writes it, and back to the
// ISO 8601 date of the file.
QString dateShown(const std::optional<std::string>& iso)
{
    if (!iso)
        return {};
    const QString s = qs(*iso);
    // A valid ISO date is shown as two-digit day, two-digit month and four-digit year.
    if (const QDate d = QDate::fromString(s, Qt::ISODate); d.isValid())
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    // Text that is no ISO date is shown as stored, so nothing is lost from the field.
    return s;
}

std::optional<std::string> dateTyped(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The d and M formats take one or two digits, so single-digit days and months are accepted
    // too.
    if (const QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy")); d.isValid())
        return ss(d.toString(Qt::ISODate));
    // A two-digit year is of this century.
    if (const QDate d = QDate::fromString(t, QStringLiteral("d.M.yy")); d.isValid())
        return ss(d.addYears(100).toString(Qt::ISODate));
    // Unparseable text is passed on as typed, so validation can refuse it with its own message.
    return ss(t);
}

// The file leaves out findings with nothing entered; where such a finding
// stands still tells two records apart in the window.
bool sameRecord(const Record& a, const Record& b)
{
    if (a.welds.size() != b.welds.size())
        return false;
    for (std::size_t i = 0; i < a.welds.size(); ++i) {
        const auto& fa = a.welds[i].findings;
        const auto& fb = b.welds[i].findings;
        // The four-iterator std::equal also fails when the finding counts differ, so adding or
        // removing an empty finding still counts as a change although the serialized texts would
        // match.
        if (!std::equal(fa.begin(), fa.end(), fb.begin(), fb.end(),
                        [](const Finding& x, const Finding& y) { return x.isEmpty() == y.isEmpty(); }))
            return false;
    }
    return record::serializeRecord(a) == record::serializeRecord(b);
}

} // namespace

// One step of the undo stack: the record before and after, and which weld
// and finding were selected.
class RecordEdit : public QUndoCommand {
public:
    // Holds copies of the whole record before and after, so undo and redo replace the record
    // rather than replaying a change; QUndoStack::push runs redo at once, which is how every edit
    // takes effect.
    RecordEdit(TRecordForm& form, const QString& text, Record before, Record after, int weldBefore, int weldAfter,
               int findingBefore, int findingAfter)
        : QUndoCommand(text)
        , m_form(form)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_weldBefore(weldBefore)
        , m_weldAfter(weldAfter)
        , m_findingBefore(findingBefore)
        , m_findingAfter(findingAfter)
    {
    }
    // Redo and undo go through setState alike, which also carries the refused entries over.
    void redo() override { m_form.setState(m_after, m_weldAfter, m_findingAfter); }
    void undo() override { m_form.setState(m_before, m_weldBefore, m_findingBefore); }

private:
    TRecordForm& m_form;
    Record m_before, m_after;
    int m_weldBefore, m_weldAfter, m_findingBefore, m_findingAfter;
};

// ---------------------------------------------------------------------------
// Construction

TRecordForm::TRecordForm(std::filesystem::path catalogueFile, WeldSource mainWindowWeld, QWidget* parent)
    : QMainWindow(parent)
    , m_catalogue(std::move(catalogueFile))
    , m_mainWindowWeld(std::move(mainWindowWeld))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("RecordForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(programIcon());
    m_printer->setDocName(recordprint::kRecordPrintTitle);
    m_printer->setPageSize(QPageSize(QPageSize::A4));

    // A missing catalogue does not stop the window; its message goes to the status bar below and
    // the record is judged without limits.
    QString catalogueProblem;
    try {
        m_catalogue.Open();
    } catch (const CatalogueError& e) {
        catalogueProblem = QString::fromLocal8Bit(e.what());
    }
    // Built even when Open failed, so the table and the verdicts always have a row source.
    m_rows = std::make_unique<record::CatalogueRowsOf<Catalogue>>(m_catalogue);

    // Created before refresh runs, because updateTitle asks isModified, which reads the stack.
    m_undo = new QUndoStack(this);
    buildMenu();
    buildClientArea();
    connectFields();
    statusBar()->setObjectName(QStringLiteral("RecordStatusBar"));
    if (!catalogueProblem.isEmpty())
        statusBar()->showMessage(
            QStringLiteral("Der Katalog fehlt, es gibt keine Grenzwerte: %1").arg(catalogueProblem));

    // The title's modified mark follows the stack's clean state, and every step, undo and redo
    // included, writes the recovery copy.
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });
    connect(m_undo, &QUndoStack::indexChanged, this, [this] { writeRecovery(); });
    refresh();
    QSize size(1100, 760);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
}

TRecordForm::~TRecordForm()
{
    // No handler may run on a half-destroyed window.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
    // The findings table and its model read this window: they go while it
    // is still whole, an editor open in the table included.
    delete takeCentralWidget();
    // Deleted after the central widget, because the view inside it uses the model until it goes.
    delete m_model;
}

bool TRecordForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter takes a field over and goes on to the next one.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto* w = qobject_cast<QWidget*>(watched);
            // The field's commit runs first, even when an open combo list then takes Enter itself.
            if (const auto it = m_commits.find(w); it != m_commits.end())
                it->second();
            if (auto* box = qobject_cast<QComboBox*>(w); box && box->view()->isVisible())
                return false; // Enter chooses in the open list
            // Consumed, so the field does not also see Enter.
            focusNextChild();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// State, verdicts and display

bool TRecordForm::isModified() const
{
    // Undoing back to the saved step makes the record unmodified again.
    return !m_undo->isClean();
}

void TRecordForm::edit(const QString& what, const std::function<void(Record&)>& change, int weldAfter, int findingAfter)
{
    // A record opened only for checking is never changed.
    if (m_checkOnly)
        return;
    Record after = m_record;
    change(after);
    // A change that leaves the record as it was pushes no undo step.
    if (sameRecord(after, m_record))
        return;
    const QModelIndex current = FindingsView->currentIndex();
    // A weldAfter of -2 keeps the current weld; a negative findingAfter keeps the current finding
    // row, or -1 when no cell is current.
    m_undo->push(new RecordEdit(*this, what, m_record, std::move(after), m_weld, weldAfter == -2 ? m_weld : weldAfter,
                                current.isValid() ? current.row() : -1,
                                findingAfter >= 0 ? findingAfter : (current.isValid() ? current.row() : -1)));
}

void TRecordForm::setState(const Record& r, int weld, int finding)
{
    // Refused entries stay with their finding while its weld keeps its
    // findings: by place while the number of welds stays, else by the
    // weld's id (a weld added or removed before it moves it).
    std::map<std::tuple<int, int, int>, BadEntry> kept;
    for (const auto& [key, entry] : m_badCells) {
        const auto [w, row, column] = key;
        // An entry whose weld lies outside the old record cannot be matched and is dropped.
        if (w < 0 || w >= static_cast<int>(m_record.welds.size()))
            continue;
        const Weld& old = m_record.welds[static_cast<std::size_t>(w)];
        int now = -1;
        if (r.welds.size() == m_record.welds.size())
            now = w;
        else if (const auto it = std::find_if(r.welds.begin(), r.welds.end(),
                                              [&](const Weld& candidate) { return candidate.id == old.id; });
                 it != r.welds.end())
            now = static_cast<int>(it - r.welds.begin());
        // An entry is kept only while its weld still has the same number of findings, since a
        // finding added or removed would shift its row.
        if (now >= 0 && r.welds[static_cast<std::size_t>(now)].findings.size() == old.findings.size())
            kept[{now, row, column}] = entry;
    }
    m_badCells = std::move(kept);
    m_record = r;
    // The weld index is clamped into range, for example 5 with three welds becomes 2; an empty
    // record selects none.
    m_weld = r.welds.empty() ? -1 : std::clamp(weld, 0, static_cast<int>(r.welds.size()) - 1);
    refresh();
    // Runs after refresh, because only then does the model have the new rows; the current column
    // is kept so the cursor stays in its field.
    if (finding >= 0 && finding < m_model->rowCount()) {
        const QModelIndex current = FindingsView->currentIndex();
        if (!current.isValid() || current.row() != finding)
            FindingsView->setCurrentIndex(m_model->index(finding, current.isValid() ? current.column() : 0));
    }
}

void TRecordForm::showVerdict(QLabel* label, Verdict verdict, const QString& text)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, verdictBackground(verdict));
    p.setColor(QPalette::WindowText, verdictForeground(verdict));
    label->setPalette(p);
    label->setText(text);
    // The text is also the accessible description, so the verdict is read out as well as coloured.
    label->setAccessibleDescription(text);
}

void TRecordForm::refresh()
{
    m_refreshing = true;
    m_verdict = record::judgeRecord(m_record, *m_rows, ",");
    showVerdict(RecordVerdictLabel, m_verdict.verdict,
                QStringLiteral("Protokoll: %1 \u2013 %2").arg(verdictText(m_verdict.verdict), qs(m_verdict.reason)));

    const record::Inspection& h = m_record.inspection;
    auto set = [](QLineEdit* e, const QString& text) {
        // A field marked bad keeps its refused text; equal text is not set again, since setText
        // would reset the cursor and the selection.
        if (!e->property("veltranoBad").toBool() && e->text() != text)
            e->setText(text);
    };
    set(OrderEdit, h.order ? qs(*h.order) : QString());
    set(ComponentEdit, h.component ? qs(*h.component) : QString());
    set(DrawingEdit, h.drawing ? qs(*h.drawing) : QString());
    set(StandardEdit, h.standard ? qs(*h.standard) : QString());
    set(MethodEdit, h.method ? qs(*h.method) : QString());
    set(StageEdit, h.stage ? qs(*h.stage) : QString());
    set(InspectorEdit, h.inspector ? qs(*h.inspector) : QString());
    set(QualificationEdit, h.qualification ? qs(*h.qualification) : QString());
    set(DateEdit, dateShown(h.date));
    set(PlaceEdit, h.place ? qs(*h.place) : QString());
    set(RemarksEdit, h.remarks ? qs(*h.remarks) : QString());

    // The items are kept while the number of welds stays, so moving
    // through the list with the arrow keys is not disturbed.
    if (WeldList->count() != static_cast<int>(m_record.welds.size())) {
        WeldList->clear();
        for (std::size_t k = 0; k < m_record.welds.size(); ++k)
            new QListWidgetItem(WeldList);
    }
    for (std::size_t k = 0; k < m_record.welds.size(); ++k) {
        // A weld with no verdict yet shows as open.
        const Verdict v = k < m_verdict.welds.size() ? m_verdict.welds[k].verdict : Verdict::Open;
        QListWidgetItem* item = WeldList->item(static_cast<int>(k));
        // A weld with a refused entry in its findings says so, in words.
        const bool bad = std::any_of(m_badCells.begin(), m_badCells.end(),
                                     [k](const auto& entry) { return std::get<0>(entry.first) == int(k); });
        item->setText(QStringLiteral("%1 \u2013 %2")
                          .arg(qs(m_record.welds[k].id), bad ? QStringLiteral("ungültige Eingabe") : verdictText(v)));
        item->setBackground(bad ? kBadBackground : verdictBackground(v));
        item->setForeground(bad ? QColor(Qt::black) : verdictForeground(v));
    }
    // With no weld, m_weld is -1, which clears the list's current row.
    if (WeldList->currentRow() != m_weld)
        WeldList->setCurrentRow(m_weld);
    refreshWeldFields();
    m_model->update();
    // Lowered only after the weld fields and the model are updated.
    m_refreshing = false;
    updateTitle();
}

void TRecordForm::refreshWeldFields()
{
    const bool has = m_weld >= 0;
    // Without a weld, every weld control and the findings table are disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{WeldIdEdit, SeamBox, LevelBox, TEdit, LEdit, BEdit, BwEdit,
                                                      WelderTestBox, RailBridgeBox, WelderEdit, ProcessEdit,
                                                      WeldLocationEdit, WeldRemarksEdit, FindingsView, AddFindingButton,
                                                      RemoveFindingButton, DuplicateWeldButton, RemoveWeldButton})
        w->setEnabled(has);
    auto set = [](QLineEdit* e, const QString& text) {
        if (!e->property("veltranoBad").toBool() && e->text() != text)
            e->setText(text);
    };
    // The fields are emptied through set, so a field still marked bad keeps its text.
    if (!has) {
        for (QLineEdit* e :
             {WeldIdEdit, TEdit, LEdit, BEdit, BwEdit, WelderEdit, ProcessEdit, WeldLocationEdit, WeldRemarksEdit})
            set(e, {});
        showVerdict(WeldVerdictLabel, Verdict::Open,
                    QStringLiteral("Keine Naht gewählt \u2013 mit »Neue Naht« eine anlegen"));
        return;
    }
    const Weld& w = m_record.welds[static_cast<std::size_t>(m_weld)];
    // m_verdict was judged in refresh from this same record, so it holds a verdict for the
    // selected weld.
    const record::WeldVerdict& wv = m_verdict.welds[static_cast<std::size_t>(m_weld)];
    showVerdict(WeldVerdictLabel, wv.verdict,
                QStringLiteral("Naht %1: %2 \u2013 %3").arg(qs(w.id), verdictText(wv.verdict), qs(wv.reason)));
    set(WeldIdEdit, qs(w.id));
    // Index 1 of the seam box is a fillet weld; every other seam type shows index 0.
    SeamBox->setCurrentIndex(w.seam == SeamType::Fillet ? 1 : 0);
    // The level's enum value minus one is its place in the level box.
    LevelBox->setCurrentIndex(static_cast<int>(w.level) - 1);
    set(TEdit, numberText(w.t));
    set(LEdit, numberText(w.l));
    set(BEdit, numberText(w.b));
    set(BwEdit, numberText(w.bw));
    // An unset flag shows as unchecked.
    WelderTestBox->setChecked(w.welderTest.value_or(false));
    RailBridgeBox->setChecked(w.railBridge.value_or(false));
    set(WelderEdit, w.welder ? qs(*w.welder) : QString());
    set(ProcessEdit, w.process ? qs(*w.process) : QString());
    set(WeldLocationEdit, w.location ? qs(*w.location) : QString());
    set(WeldRemarksEdit, w.remarks ? qs(*w.remarks) : QString());
    // A fillet weld is measured by its throat thickness a.
    const QString word = QString::fromUtf8(thicknessWord(w.seam));
    TEdit->setAccessibleName(word + QStringLiteral(" in mm"));
    TLabel->setText(QStringLiteral("%1 [mm]:").arg(QLatin1String(thicknessSymbol(w.seam))));
    TLabel->setToolTip(word);
}

void TRecordForm::updateTitle()
{
    // The title names the record file, else the PDF it came from, else a new record.
    const QString name = !m_file.isEmpty()  ? QFileInfo(m_file).fileName()
                         : !m_pdf.isEmpty() ? QStringLiteral("aus %1").arg(QFileInfo(m_pdf).fileName())
                                            : QStringLiteral("Neues Protokoll");
    // Qt replaces the [*] placeholder with a mark while setWindowModified is true.
    setWindowTitle(QStringLiteral("%1 \u2013 %2[*]").arg(kRecordWindowTitle, name));
    setWindowModified(isModified());
}

// ---------------------------------------------------------------------------
// Entries

QString TRecordForm::problemOf(const Record& candidate) const
{
    try {
        record::validateRecord(candidate);
    } catch (const record::RecordError& e) {
        // The validator's message; an empty result means the candidate is valid.
        return qs(e.message());
    }
    return {};
}

void TRecordForm::markField(QWidget* field, const QString& reason)
{
    const bool bad = !reason.isEmpty();
    // A corrected entry takes its message from the status bar with it.
    if (!bad && !field->toolTip().isEmpty() && statusBar()->currentMessage() == field->toolTip())
        statusBar()->clearMessage();
    // This property makes the set lambdas in refresh leave a refused text standing.
    field->setProperty("veltranoBad", bad);
    field->setStyleSheet(bad ? QStringLiteral("background-color: #ffd6d6; border: 2px solid #b00000;") : QString());
    // The reason, or nothing, is also the tooltip, which is how a later correction recognises its
    // own status message.
    field->setToolTip(reason);
    field->setAccessibleDescription(reason);
    if (bad)
        statusBar()->showMessage(reason);
}

void TRecordForm::commitHeaderField(QLineEdit* field, std::optional<std::string> record::Inspection::*member)
{
    const auto value = optionalText(field->text());
    // Header texts are never refused, so any earlier mark is cleared first.
    markField(field, {});
    // Capturing by reference is sound because edit calls the change at once.
    edit(QStringLiteral("Kopfdaten ändern"), [&](Record& r) { r.inspection.*member = value; });
}

void TRecordForm::commitDate()
{
    Record candidate = m_record;
    candidate.inspection.date = dateTyped(DateEdit->text());
    // The field shows the date as TT.MM.JJJJ: its message asks for that.
    const QString problem =
        problemOf(candidate).isEmpty()
            ? QString()
            : QStringLiteral("Prüfdatum: »%1« ist kein gültiges Datum; bitte als TT.MM.JJJJ "
                             "eingeben, zum Beispiel %2")
                  .arg(DateEdit->text().trimmed(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    markField(DateEdit, problem);
    if (problem.isEmpty())
        edit(QStringLiteral("Prüfdatum ändern"), [&](Record& r) { r = candidate; });
}

void TRecordForm::commitWeldText(QLineEdit* field, std::optional<std::string> Weld::*member)
{
    if (m_weld < 0)
        return;
    const auto value = optionalText(field->text());
    // Free text of a weld is not validated and never marked.
    edit(QStringLiteral("Naht ändern"), [&](Record& r) { r.welds[static_cast<std::size_t>(m_weld)].*member = value; });
}

void TRecordForm::commitWeldId()
{
    if (m_weld < 0)
        return;
    Record candidate = m_record;
    // The trimmed id is checked on a copy, so a refused id never reaches the record.
    candidate.welds[static_cast<std::size_t>(m_weld)].id = ss(WeldIdEdit->text().trimmed());
    const QString problem = problemOf(candidate);
    markField(WeldIdEdit, problem); // "Kennung ist leer"
    if (problem.isEmpty())
        edit(QStringLiteral("Kennung ändern"), [&](Record& r) { r = candidate; });
}

void TRecordForm::commitDimension(QLineEdit* field, WrittenNumber Weld::*member)
{
    if (m_weld < 0)
        return;
    Record candidate = m_record;
    Weld& w = candidate.welds[static_cast<std::size_t>(m_weld)];
    const WrittenNumber typed = typedNumber(field->text());
    // The same value written as before keeps its spelling in the file.
    if (typed.value() && (w.*member).value() && *typed.value() == *(w.*member).value()) {
        markField(field, {});
        return;
    }
    // Text that is no number is stored in the candidate too, so validation can refuse it.
    w.*member = typed;
    const QString problem = problemOf(candidate);
    markField(field, problem); // "Materialdicke t muss …"
    if (problem.isEmpty())
        edit(QStringLiteral("Maß ändern"), [&](Record& r) { r = candidate; });
}

std::vector<int> TRecordForm::offeredRows() const
{
    if (m_weld < 0)
        return {};
    // Without a selected weld, no row is offered.
    return record::offeredRows(m_record.welds[static_cast<std::size_t>(m_weld)], *m_rows);
}

QString TRecordForm::rowTitle(int row) const
{
    return qs(record::rowTitle(row, *m_rows));
}

const Weld* TRecordForm::shownWeld() const
{
    // Bounds-checked, so the model gets null rather than an invalid weld.
    return m_weld >= 0 && m_weld < static_cast<int>(m_record.welds.size())
               ? &m_record.welds[static_cast<std::size_t>(m_weld)]
               : nullptr;
}

const FindingVerdict* TRecordForm::findingVerdict(int row) const
{
    const auto& verdicts = m_verdict.welds;
    if (m_weld < 0 || m_weld >= static_cast<int>(verdicts.size()) || row < 0 ||
        row >= static_cast<int>(verdicts[static_cast<std::size_t>(m_weld)].findings.size()))
        return nullptr;
    return &verdicts[static_cast<std::size_t>(m_weld)].findings[static_cast<std::size_t>(row)];
}

QString TRecordForm::badCell(int row, int column) const
{
    // Looked up for the shown weld only; refused entries of other welds stay in the map.
    const auto it = m_badCells.find({m_weld, row, column});
    return it == m_badCells.end() ? QString() : it->second.text;
}

QString TRecordForm::badReason(int row, int column) const
{
    const auto it = m_badCells.find({m_weld, row, column});
    return it == m_badCells.end() ? QString() : it->second.reason;
}

bool TRecordForm::setFindingCell(int row, int column, const QString& text)
{
    // Rows outside the weld's findings are not taken.
    if (m_weld < 0 || row < 0 ||
        row >= static_cast<int>(m_record.welds[static_cast<std::size_t>(m_weld)].findings.size()))
        return false;
    Record candidate = m_record;
    Finding& f = candidate.welds[static_cast<std::size_t>(m_weld)].findings[static_cast<std::size_t>(row)];
    const QString t = text.trimmed();
    QString problem;
    switch (column) {
    case ColRow:
        // By the title offered, by the record number, by a reference number
        // or by a part of the name: the first row of this weld that fits.
        // Nothing typed leaves a finding without a row as it is.
        if (t.isEmpty() && !f.record)
            break;
        // matchRow's result is used as a truth value: zero means no row fits.
        if (const int chosen = record::matchRow(ss(t), offeredRows(), *m_rows))
            f.record = chosen;
        else
            problem = QStringLiteral("Keine Katalogzeile für diese Naht passt zu »%1«").arg(t);
        break;
    case ColValue:
        // An empty field takes the measured value away: a crack has none.
        f.value = t.isEmpty() ? std::nullopt : std::optional<WrittenNumber>(typedNumber(t));
        break;
    case ColLength:
        f.length = t.isEmpty() ? std::nullopt : std::optional<WrittenNumber>(typedNumber(t));
        break;
    case ColLocation:
        f.location = optionalText(t);
        break;
    case ColRemark:
        f.remark = optionalText(t);
        break;
    case ColJudgement:
        // The judgement text is turned into a Judgement by judgementOf.
        f.judgement = judgementOf(t);
        break;
    default:
        // Columns after the judgement are the program's, not the inspector's, and take no entry.
        return false;
    }
    if (problem.isEmpty())
        problem = problemOf(candidate);
    const std::tuple<int, int, int> key{m_weld, row, column};
    if (!problem.isEmpty()) {
        // The untrimmed text is kept, so the editor shows exactly what was typed.
        m_badCells[key] = {text, problem};
        statusBar()->showMessage(problem);
        // Returns true because the cell took the entry, though it stays refused; refresh marks the
        // weld in the list.
        refresh();
        return true;
    }
    bool wasRefused = false;
    if (const auto it = m_badCells.find(key); it != m_badCells.end()) {
        // The status message goes only if it is this entry's reason.
        if (statusBar()->currentMessage() == it->second.reason)
            statusBar()->clearMessage();
        m_badCells.erase(it);
        wasRefused = true;
    }
    // A changed record is shown anew by the edit; an unchanged one whose
    // refused entry went needs the weld's mark in the list to go as well.
    if (!sameRecord(candidate, m_record))
        edit(QStringLiteral("Befund ändern"), [&](Record& r) { r = candidate; });
    else if (wasRefused)
        refresh();
    else
        m_model->update();
    return true;
}

// ---------------------------------------------------------------------------
// Welds and findings

namespace {

std::string uniqueId(const Record& r, const std::string& stem)
{
    auto taken = [&](const std::string& id) {
        return std::any_of(r.welds.begin(), r.welds.end(), [&](const Weld& w) { return w.id == id; });
    };
    // The first free number is taken: with N1 and N2 present, the next is N3.
    for (int n = 1;; ++n) {
        const std::string id = stem + std::to_string(n);
        if (!taken(id))
            return id;
    }
}

} // namespace

void TRecordForm::addWeld()
{
    Weld w;
    w.id = uniqueId(m_record, "N");
    w.seam = SeamType::Butt;
    w.level = QualityLevel::B;
    // The main window's starting weld.
    w.t = WrittenNumber{"10", false};
    w.l = WrittenNumber{"100", false};
    w.b = WrittenNumber{"12", false};
    w.bw = WrittenNumber{"2", false};
    const int index = static_cast<int>(m_record.welds.size());
    edit(
        QStringLiteral("Naht hinzufügen"), [&](Record& r) { r.welds.push_back(w); }, index);
    WeldIdEdit->setFocus();
    // The id is selected, so typing replaces the generated one.
    WeldIdEdit->selectAll();
}

void TRecordForm::duplicateWeld()
{
    if (m_weld < 0)
        return;
    Weld w = m_record.welds[static_cast<std::size_t>(m_weld)];
    // The copy's id grows from the original's, so duplicating N1 first gives N1-1.
    w.id = uniqueId(m_record, w.id + "-");
    const int index = m_weld + 1;
    edit(
        QStringLiteral("Naht duplizieren"), [&](Record& r) { r.welds.insert(r.welds.begin() + index, w); }, index);
}

void TRecordForm::removeWeld()
{
    if (m_weld < 0)
        return;
    const int index = m_weld;
    edit(
        QStringLiteral("Naht entfernen"), [&](Record& r) { r.welds.erase(r.welds.begin() + index); },
        std::min(index, static_cast<int>(m_record.welds.size()) - 2));
}

void TRecordForm::takeOverMainWindowWeld()
{
    // With no callback or no weld described in the main window, only the message below is shown.
    const std::optional<Weld> from = m_mainWindowWeld ? m_mainWindowWeld() : std::nullopt;
    if (!from) {
        QMessageBox::information(this, kRecordWindowTitle,
                                 QStringLiteral("Im Hauptfenster ist keine Naht beschrieben: Nahtart und "
                                                "Bewertungsgruppe wählen."));
        return;
    }
    if (m_weld < 0) {
        Weld w = *from;
        // Without a selected weld, the main window's weld is added as a new one with a fresh id.
        w.id = uniqueId(m_record, "N");
        edit(
            QStringLiteral("Naht aus Hauptfenster übernehmen"), [&](Record& r) { r.welds.push_back(w); },
            static_cast<int>(m_record.welds.size()));
        return;
    }
    // Only the seam, the level, the dimensions and the two flags are copied; the id, texts and
    // findings of the selected weld stay.
    edit(QStringLiteral("Naht aus Hauptfenster übernehmen"), [&](Record& r) {
        Weld& w = r.welds[static_cast<std::size_t>(m_weld)];
        w.seam = from->seam;
        w.level = from->level;
        w.t = from->t;
        w.l = from->l;
        w.b = from->b;
        w.bw = from->bw;
        w.welderTest = from->welderTest;
        w.railBridge = from->railBridge;
    });
    // The marks are cleared first, so refreshWeldFields rewrites these fields instead of keeping
    // their refused texts.
    for (QLineEdit* e : {TEdit, LEdit, BEdit, BwEdit})
        markField(e, {});
    refreshWeldFields();
}

void TRecordForm::addFinding()
{
    if (m_weld < 0)
        return;
    // No row and no value yet: the finding stays open ("Katalogzeile
    // wählen") until the inspector chooses its row, and is not saved if
    // nothing is ever entered.
    const Finding f;
    // The new finding's row is the old count; the new finding's row is selected after the edit.
    const int row = static_cast<int>(m_record.welds[static_cast<std::size_t>(m_weld)].findings.size());
    edit(
        QStringLiteral("Befund hinzufügen"),
        [&](Record& r) { r.welds[static_cast<std::size_t>(m_weld)].findings.push_back(f); }, m_weld, row);
    // The inspector goes on with the catalogue row of the new finding.
    const QModelIndex first = m_model->index(row, ColRow);
    FindingsView->setFocus();
    FindingsView->setCurrentIndex(first);
    FindingsView->edit(first);
}

void TRecordForm::removeFinding()
{
    if (m_weld < 0)
        return;
    const QModelIndex current = FindingsView->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const int count = static_cast<int>(m_record.welds[static_cast<std::size_t>(m_weld)].findings.size());
    edit(
        QStringLiteral("Befund entfernen"),
        [&](Record& r) {
            auto& findings = r.welds[static_cast<std::size_t>(m_weld)].findings;
            findings.erase(findings.begin() + row);
        },
        m_weld, std::min(row, count - 2));
    FindingsView->setFocus();
}

} // namespace veltrano
