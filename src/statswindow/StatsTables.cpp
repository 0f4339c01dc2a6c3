/*
 * Builds and fills the read-only, sortable tables of the evaluation window. Each fill turns
 * sorting off and clears the contents, writes the lines in the order of the given vector, then
 * clears the sort indicator and turns sorting back on. A fresh fill therefore shows the core's
 * order until a column title is clicked. Numeric cells are NumberItems that sort by a double key,
 * and column 0 of each fill carries in kKeyRole the value that the window's double-click handlers
 * look up.
 */
#include "statswindow/StatsTables.h"

#include "evaluation/WeldWords.h"

#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>

namespace veltrano {

namespace {

// A cell that sorts by its number, not by its text.
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(const QString& text, double key)
        : QTableWidgetItem(text)
        , m_key(key)
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        // A comparison with a cell of another kind falls back to Qt's text comparison.
        if (const auto* number = dynamic_cast<const NumberItem*>(&other))
            return m_key < number->m_key;
        return QTableWidgetItem::operator<(other);
    }

private:
    double m_key;
};

QTableWidgetItem* count(std::int64_t n)
{
    // A double holds integers exactly up to 2^53, far beyond any count here.
    return new NumberItem(QString::number(n), static_cast<double>(n));
}

QTableWidgetItem* length(std::int64_t hundredths)
{
    // Sorts by the raw hundredths, so the order does not depend on the text lengthText produces.
    return new NumberItem(QString::fromStdString(stats::lengthText(hundredths, ",")), static_cast<double>(hundredths));
}

// A rate; none (nothing judged) sorts below 0.
QTableWidgetItem* rate(std::optional<std::int64_t> tenths)
{
    // A missing rate gets the key -1, so the dash sorts below a rate of 0.
    return new NumberItem(tenths ? QString::fromStdString(stats::percentText(tenths, ",")) : QStringLiteral("\u2013"),
                          tenths ? static_cast<double>(*tenths) : -1.0);
}

void setLine(QTableWidget* table, int line, const std::vector<QTableWidgetItem*>& cells)
{
    for (std::size_t c = 0; c < cells.size(); ++c) {
        // These flags leave out ItemIsEditable, so cells can be selected but not edited.
        cells[c]->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(line, static_cast<int>(c), cells[c]);
    }
}

// Filled in the core's order; a click on a column title sorts from then on.
void startFilling(QTableWidget* table, int lines)
{
    // With sorting on, each setItem could re-sort the table and move lines while they are still
    // being written.
    table->setSortingEnabled(false);
    // clearContents deletes the old items but keeps the header labels.
    table->clearContents();
    table->setRowCount(lines);
}

void endFilling(QTableWidget* table)
{
    // Index -1 marks no column, so the header does not claim an order the fresh lines do not have.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
}

} // namespace

QTableWidget* makeStatsTable(const QStringList& titles, const QString& accessibleName)
{
    auto* table = new QTableWidget(0, static_cast<int>(titles.size()));
    table->setHorizontalHeaderLabels(titles);
    table->setAccessibleName(accessibleName);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSortIndicatorShown(true);
    // A new, empty table starts in the same state as a filled one: sorting on, with no column
    // marked.
    endFilling(table);
    return table;
}

QStringList groupTitles(const QString& first)
{
    return {first,
            QStringLiteral("N\u00E4hte"),
            QStringLiteral("L\u00E4nge mm"),
            QStringLiteral("zur\u00FCckgewiesen"),
            QStringLiteral("L\u00E4nge zur\u00FCckgew. mm"),
            QStringLiteral("Quote N\u00E4hte %"),
            QStringLiteral("Quote L\u00E4nge %"),
            QStringLiteral("offen")};
}

QStringList rowTitles()
{
    return {
        QStringLiteral("Nr."),     QStringLiteral("OrdnungsNr"),          QStringLiteral("Unregelm\u00E4\u00DFigkeit"),
        QStringLiteral("Befunde"), QStringLiteral("zur\u00FCckgewiesen"), QStringLiteral("kumuliert %")};
}

QStringList weldTitles()
{
    return {QStringLiteral("Datei"),   QStringLiteral("Naht"),         QStringLiteral("Schwei\u00DFer"),
            QStringLiteral("Prozess"), QStringLiteral("Gruppe"),       QStringLiteral("Pr\u00FCfdatum"),
            QStringLiteral("Urteil"),  QStringLiteral("L\u00E4nge mm")};
}

void fillGroups(QTableWidget* table, const std::vector<stats::Group>& groups)
{
    startFilling(table, static_cast<int>(groups.size()));
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const stats::Tally& t = groups[i].tally;
        auto* name = new QTableWidgetItem(QString::fromStdString(groups[i].name));
        // The group name is stored as the key apart from the text; the welder, process and level
        // handlers read it back as a string.
        name->setData(kKeyRole, QString::fromStdString(groups[i].name));
        setLine(table, static_cast<int>(i),
                {name, count(t.welds), length(t.lengthHundredths), count(t.rejectedWelds),
                 length(t.rejectedLengthHundredths), rate(t.rateWelds()), rate(t.rateLength()), count(t.openWelds)});
    }
    endFilling(table);
}

void fillRows(QTableWidget* table, const std::vector<stats::RowTally>& rows)
{
    startFilling(table, static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const stats::RowTally& r = rows[i];
        QTableWidgetItem* number = count(r.record);
        // The catalogue row number as an int, which the row handler reads back with toInt.
        number->setData(kKeyRole, r.record);
        setLine(table, static_cast<int>(i),
                {number, new QTableWidgetItem(QString::fromStdString(r.reference)),
                 new QTableWidgetItem(QString::fromStdString(r.name)), count(r.findings), count(r.rejected),
                 rate(r.cumulativeTenths)});
    }
    endFilling(table);
}

void fillWelds(QTableWidget* table, const std::vector<const stats::WeldEntry*>& welds)
{
    startFilling(table, static_cast<int>(welds.size()));
    for (std::size_t i = 0; i < welds.size(); ++i) {
        const stats::WeldEntry& w = *welds[i];
        const QString file = QString::fromStdString(w.file);
        auto* name = new QTableWidgetItem(QFileInfo(file).fileName());
        // The key and the tooltip hold the full path, while the cell shows only the file name.
        name->setData(kKeyRole, file);
        name->setToolTip(file);
        // An empty date shows as a dash. An ISO date is shown as dd.MM.yyyy, and text QDate cannot
        // parse gives an invalid date, which prints as empty.
        const QString date =
            w.date.empty()
                ? QStringLiteral("\u2013")
                : QDate::fromString(QString::fromStdString(w.date), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
        setLine(table, static_cast<int>(i),
                {name, new QTableWidgetItem(QString::fromStdString(w.id)),
                 new QTableWidgetItem(QString::fromStdString(w.welder)),
                 new QTableWidgetItem(QString::fromStdString(w.process)),
                 new QTableWidgetItem(QString::fromLatin1(levelLetter(w.level))), new QTableWidgetItem(date),
                 new QTableWidgetItem(QString::fromUtf8(record::verdictWord(w.verdict))), length(w.lengthHundredths)});
    }
    endFilling(table);
}

} // namespace veltrano
