#pragma once
// A table's first column kept in sight.  While the table is scrolled to the
// right, a second view of the same model stands over the table's left edge
// and shows that column alone, row for row and in the same selection, so an
// inspector typing the location of a finding still reads which imperfection
// it is.  Scrolled back to the left, the table shows the column itself and
// the second view steps aside (an editor in the column is never covered).

#include <QObject>

class QTableView;

namespace veltrano {

class FrozenColumn : public QObject {
public:
    // The table must have its model; the column is the first one the table
    // shows, drawn from the model's roles alone.
    FrozenColumn(QTableView& table, int column);

    // The width covered over the table's cells while the column stands
    // over them; 0 while it does not.
    int coveredWidth() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void copyRowHeights();

    QTableView& m_table;
    QTableView* m_view;
    int m_column;
};

} // namespace veltrano
