#pragma once
// The evaluation's tables in the window: one line per group or catalogue
// row, numbers sorted as numbers, rates with the decimal comma and "–" where
// nothing was judged.  The first cell keeps what the line stands for (the
// group's name, the row's number) for the list of welds behind it.

#include "stats/Statistics.h"

#include <QStringList>

class QTableWidget;

namespace veltrano {

inline constexpr int kKeyRole = Qt::UserRole + 1;

// An empty sortable table with these column titles.
QTableWidget* makeStatsTable(const QStringList& titles, const QString& accessibleName);
QStringList groupTitles(const QString& first);
QStringList rowTitles();

void fillGroups(QTableWidget* table, const std::vector<stats::Group>& groups);
void fillRows(QTableWidget* table, const std::vector<stats::RowTally>& rows);
// The welds as a list: file, weld, welder, process, level, date, verdict in words, length.
void fillWelds(QTableWidget* table, const std::vector<const stats::WeldEntry*>& welds);
QStringList weldTitles();

} // namespace veltrano
