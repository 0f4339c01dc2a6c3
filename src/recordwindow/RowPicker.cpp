#include "recordwindow/RowPicker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace veltrano {

namespace {

constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kHeadingPad = 3;

QFont headingFont(QFont font)
{
    font.setBold(true);
    return font;
}

int headingHeight(const QFont& font)
{
    return QFontMetrics(headingFont(font)).height() + 2 * kHeadingPad;
}

// The entries, each group's first one below the group's heading.
class GroupedRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString heading = RowPicker::headingAbove(index);
        if (!heading.isEmpty()) {
            size.rheight() += headingHeight(option.font);
            size.setWidth(std::max(size.width(), QFontMetrics(headingFont(option.font)).horizontalAdvance(heading) +
                                                     2 * kHeadingPad));
        }
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString heading = RowPicker::headingAbove(index);
        if (heading.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QRect band = option.rect;
        band.setHeight(headingHeight(option.font));
        painter->save();
        painter->fillRect(band, option.palette.button());
        painter->setFont(headingFont(option.font));
        painter->setPen(option.palette.color(QPalette::ButtonText));
        painter->drawText(band.adjusted(kHeadingPad, 0, -kHeadingPad, 0), Qt::AlignLeft | Qt::AlignVCenter, heading);
        painter->restore();
        QStyleOptionViewItem entry = option;
        entry.rect.setTop(band.bottom() + 1);
        QStyledItemDelegate::paint(painter, entry, index);
    }
};

// The list, measured with the options it draws its entries with.
class RowList : public QListView {
public:
    RowList()
    {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setAccessibleName(QStringLiteral("Angebotene Katalogzeilen"));
    }

    int widestEntry(const QAbstractItemModel& entries) const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        int widest = 0;
        for (int row = 0; row < entries.rowCount(); ++row)
            widest = std::max(widest, itemDelegate()->sizeHint(option, entries.index(row, 0)).width());
        return widest;
    }
};

} // namespace

RowPicker::RowPicker(const std::vector<Entry>& entries, QLineEdit* field)
    : QCompleter(field)
{
    auto* model = new QStandardItemModel(this);
    for (const Entry& e : entries) {
        auto* item = new QStandardItem(e.title);
        item->setData(e.group, kGroupRole);
        item->setData(e.group, Qt::AccessibleDescriptionRole);
        item->setToolTip(e.title);
        model->appendRow(item);
    }
    setModel(model);
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchContains);
    setCompletionMode(QCompleter::PopupCompletion);
    setMaxVisibleItems(12);

    auto* list = new RowList;
    m_list = list;
    setPopup(list); // the completer owns it
    list->setItemDelegate(new GroupedRowsDelegate(list));
    // As wide as its widest entry or heading, at most as the screen.
    const int width =
        list->widestEntry(*model) + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    list->setMinimumWidth(std::min(width, field->screen()->availableGeometry().width()));
    field->setCompleter(this);

    // A row picked with the mouse is taken over as Enter would take it;
    // later, so that the list has finished with the click.
    connect(
        this, qOverload<const QString&>(&QCompleter::activated), field,
        [this, field](const QString& title) {
            if (!field->isVisible())
                return; // already taken over and closed
            field->setText(title);
            if (onTake)
                onTake(QAbstractItemDelegate::EditNextItem);
        },
        Qt::QueuedConnection);
}

QString RowPicker::headingAbove(const QModelIndex& entry)
{
    if (!entry.isValid())
        return {};
    const QString group = entry.data(kGroupRole).toString();
    if (entry.row() > 0 && entry.siblingAtRow(entry.row() - 1).data(kGroupRole).toString() == group)
        return {};
    return group;
}

bool RowPicker::eventFilter(QObject* watched, QEvent* event)
{
    // The list kept here, not popup(): while the completer is still taking
    // the list, popup() would make a list of its own.
    if (watched == m_list) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // The open list has the keyboard: Enter and Tab take the field's
            // text at once instead of only closing the list.
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plain = (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
            const int k = key->key();
            if (plain && (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Backtab)) {
                m_list->hide();
                if (onTake)
                    onTake(k == Qt::Key_Backtab ? QAbstractItemDelegate::EditPreviousItem
                                                : QAbstractItemDelegate::EditNextItem);
                return true;
            }
            break;
        }
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            if (!m_placing)
                keepOnScreen();
            break;
        default:
            break;
        }
    }
    return QCompleter::eventFilter(watched, event);
}

// The list opens below the field; wider than the field, it is moved left
// where it would stand out of the screen.
void RowPicker::keepOnScreen()
{
    const QWidget* field = widget();
    const QRect area = (field ? field : m_list)->screen()->availableGeometry();
    QRect g = m_list->geometry();
    if (g.width() > area.width())
        g.setWidth(area.width());
    if (g.right() > area.right())
        g.moveRight(area.right());
    if (g.left() < area.left())
        g.moveLeft(area.left());
    if (g == m_list->geometry())
        return;
    m_placing = true;
    m_list->setGeometry(g);
    m_placing = false;
}

} // namespace veltrano
