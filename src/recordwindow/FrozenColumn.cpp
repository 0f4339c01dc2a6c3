/*
 * Keeps one column of a table in sight while the table is scrolled to the right. It lays a second
 * QTableView over the table's left edge, sharing the table's model and selection model and showing
 * only the chosen column. Row heights and vertical scrolling are mirrored from the table, and the
 * vertical position is mirrored in both directions. The overlay is repositioned whenever the table
 * is resized, shown or scrolled sideways, or its columns change width. Mouse presses on the
 * overlay hand focus, and a double-click's editor, back to the table.
 */
#include "recordwindow/FrozenColumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace veltrano {

// Parented to the table, so it is deleted with it; table.model() must already be set, because the
// title and the shared model are read here.
FrozenColumn::FrozenColumn(QTableView& table, int column)
    : QObject(&table)
    , m_table(table)
    , m_view(new QTableView(&table))
    , m_column(column)
{
    m_view->setObjectName(table.objectName() + QStringLiteral("FrozenColumn"));
    m_view->setAccessibleName(QStringLiteral("%1 (feststehende Spalte)")
                                  .arg(table.model()->headerData(column, Qt::Horizontal).toString()));
    m_view->setModel(table.model());
    // With the selection model shared, a row selected in either view is selected in both.
    m_view->setSelectionModel(table.selectionModel());
    // Its own plain delegate: the table's editors are the table's alone.
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(table.selectionBehavior());
    m_view->setSelectionMode(table.selectionMode());
    m_view->setWordWrap(table.wordWrap());
    m_view->setVerticalScrollMode(table.verticalScrollMode());
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->verticalHeader()->hide();
    // Its own scroll bars are hidden; the table's scroll bars drive its position through the
    // connections below.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < table.model()->columnCount(); ++c)
        m_view->setColumnHidden(c, c != column);

    // Row for row: the same heights and the same vertical position.
    connect(table.verticalHeader(), &QHeaderView::sectionResized, m_view,
            [this](int row, int, int height) { m_view->setRowHeight(row, height); });
    // The link runs both ways without looping, because QScrollBar::setValue emits valueChanged
    // only when the value actually changes.
    connect(table.verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, table.verticalScrollBar(), &QScrollBar::setValue);
    // After the table has fitted its rows to new texts.
    connect(table.model(), &QAbstractItemModel::modelReset, this, [this] { copyRowHeights(); });
    connect(table.model(), &QAbstractItemModel::rowsInserted, this, [this] { copyRowHeights(); });
    connect(table.model(), &QAbstractItemModel::dataChanged, this, [this] { copyRowHeights(); });
    connect(table.horizontalHeader(), &QHeaderView::sectionResized, this, [this] { place(); });
    connect(table.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });

    // A cell of the column chosen with the mouse is worked in the table.
    connect(m_view, &QAbstractItemView::pressed, &table, [this] { m_table.setFocus(Qt::MouseFocusReason); });
    // The index comes from the shared model, so the table can open its own editor on it directly.
    connect(m_view, &QAbstractItemView::doubleClicked, &table, [this](const QModelIndex& index) {
        m_table.setFocus(Qt::MouseFocusReason);
        m_table.edit(index);
    });

    // The table's Resize and Show events reach eventFilter, which calls place().
    table.installEventFilter(this);
    // Initial sync, for a table that already has rows and may already be scrolled.
    copyRowHeights();
    place();
}

int FrozenColumn::coveredWidth() const
{
    // Hidden means the table's own column is showing, so nothing is covered.
    return m_view->isVisible() ? m_view->width() : 0;
}

bool FrozenColumn::eventFilter(QObject* watched, QEvent* event)
{
    // Only observes: returning the base result lets the table still handle every event itself.
    if (watched == &m_table && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place();
    return QObject::eventFilter(watched, event);
}

void FrozenColumn::copyRowHeights()
{
    // Every row's height is copied, then the scroll position is set again, since the new heights
    // change the scroll range.
    for (int row = 0; row < m_table.model()->rowCount(); ++row)
        m_view->setRowHeight(row, m_table.rowHeight(row));
    m_view->verticalScrollBar()->setValue(m_table.verticalScrollBar()->value());
}

void FrozenColumn::place()
{
    // Only while the column has scrolled out of sight on the left.
    const bool needed = m_table.horizontalScrollBar()->value() > 0;
    m_view->setVisible(needed);
    if (!needed)
        return;
    const int width = m_table.columnWidth(m_column);
    m_view->setColumnWidth(m_column, width);
    // With the header height matched, the overlay's first row lines up with the table's first row.
    m_view->horizontalHeader()->setFixedHeight(m_table.horizontalHeader()->height());
    const int frame = m_table.frameWidth();
    // The overlay starts just inside the frame and right of the row header when that header shows;
    // a frame of 1 and a 40-pixel header give x = 41.
    const int left = frame + (m_table.verticalHeader()->isVisible() ? m_table.verticalHeader()->width() : 0);
    // The height covers the header plus the viewport, leaving the horizontal scroll bar below it
    // uncovered.
    m_view->setGeometry(left, frame, width, m_table.viewport()->height() + m_table.horizontalHeader()->height());
    // Raised above the table's viewport, which is a sibling child of the same table.
    m_view->raise();
}

} // namespace veltrano
