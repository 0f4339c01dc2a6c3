// The report's pages: the counts and the filter, the tables of all welds,
// per welder, process and level, the Pareto chart with its rows, the chart
// of the welders' rates, and the files that are not in the figures.
#include "stats/StatsWords.h"
#include "statsprint/StatsDrawing.h"
#include "statsprint/StatsPrint.h"

#include <QDateTime>
#include <QFontMetricsF>

namespace veltrano::statsprint {

namespace {

// Page layout in millimetres. Content runs from kMargin down to kContentBottom (196 mm), which
// leaves the band below it for the footer at 199 mm; kRow is the advance of one line of kFontSize
// text.
constexpr double kMargin = 15.0;
constexpr double kContentBottom = kPageHeightMm - 14.0;
constexpr double kRow = 4.6;
constexpr double kFontSize = 8.0;

// Percent with a decimal comma for the tables, and an en dash where there is no value.
QString rate(std::optional<std::int64_t> tenths)
{
    return tenths ? QString::fromStdString(stats::percentText(tenths, ",")) : QStringLiteral("\u2013");
}

struct Column {
    QString title;
    double widthMm;
    bool right;
};

// Lays out the report from top to bottom with a cursor m_y on the last page of m_pages. Each
// helper writes at m_y and advances it, and newPage or room start a new page when the next block
// would pass kContentBottom.
class Pages {
public:
    // Must begin with newPage, since text and add write to m_pages.back(). The first page holds
    // the caption lines and the four group tables. The Pareto chart and the welder chart each
    // start a fresh page, and the footers come last because they need the page count.
    std::vector<Drawing> run(const stats::Summary& s, const stats::Filter& filter)
    {
        newPage();
        text(m_y, kMargin, kStatsTitle, 14.0, true);
        m_y += 8.0;
        text(m_y, kMargin, filterText(filter));
        m_y += kRow;
        if (s.cancelled) {
            text(m_y, kMargin, QString::fromStdString(stats::cancelledText(s)), kFontSize, true);
            m_y += kRow;
        }
        text(m_y, kMargin, QString::fromStdString(stats::countsText(s)));
        m_y += kRow;
        text(
            m_y, kMargin,
            QStringLiteral("Quote = zur\u00FCckgewiesene / beurteilte N\u00E4hte (angenommen und zur\u00FCckgewiesen); "
                           "offene N\u00E4hte stehen au\u00DFerhalb der Quoten."));
        m_y += kRow * 1.5;

        // The totals are shown as a one-row group named Alle, so they share the columns of the
        // other tables.
        groupTable(QStringLiteral("Alle N\u00E4hte"), {stats::Group{"Alle", s.total}});
        groupTable(QStringLiteral("Schwei\u00DFer"), s.byWelder);
        groupTable(QStringLiteral("Prozess"), s.byProcess);
        groupTable(QStringLiteral("Bewertungsgruppe"), s.byLevel);

        newPage();
        // The chart is 95 mm tall, spans the full content width and is moved to the cursor; the
        // extra 5 mm in m_y leaves a gap before the row table.
        m_pages.back().add(paretoChart(s, kPageWidthMm - 2 * kMargin, 95.0).drawing, {kMargin, m_y});
        m_y += 100.0;
        rowTable(s.rows);

        newPage();
        m_pages.back().add(welderRateChart(s, kPageWidthMm - 2 * kMargin, 110.0).drawing, {kMargin, m_y});
        m_y += 115.0;

        // Each note is one line cut to the content width, with room checked first, so a long list
        // carries on over further pages.
        const std::vector<std::string> notes = stats::noteLines(s, filter);
        if (!notes.empty()) {
            heading(QStringLiteral("Dateien au\u00DFerhalb der Zahlen"), 1);
            for (const std::string& note : notes) {
                room(kRow);
                text(m_y, kMargin, elided(QString::fromStdString(note), kPageWidthMm - 2 * kMargin));
                m_y += kRow;
            }
        }
        footers();
        // m_pages is moved out, so a Pages object serves one run; reportPages makes a new one for
        // each report.
        return std::move(m_pages);
    }

private:
    void newPage()
    {
        m_pages.emplace_back();
        m_y = kMargin;
    }

    // Starts a new page only when height no longer fits below m_y, so a block is not split across
    // pages.
    void room(double height)
    {
        if (m_y + height > kContentBottom)
            newPage();
    }

    void text(double y, double x, const QString& t, double size = kFontSize, bool bold = false,
              Align align = Align::Left)
    {
        m_pages.back().texts.push_back({{x, y}, t, size, bold, align});
    }

    // Converts the width from millimetres to points, then to the font's own units through its DPI:
    // 100 mm is 283.5 points, which is 378 units at 96 dpi. Qt::ElideMiddle keeps both ends of the
    // text, such as the start and the extension of a file name.
    QString elided(const QString& t, double widthMm) const
    {
        const QFontMetricsF metrics(statsFont(kFontSize, false));
        const double points = widthMm / 25.4 * 72.0; // the font's metrics are in points at 72 dpi
        return metrics.elidedText(t, Qt::ElideMiddle, points * metrics.fontDpi() / 72.0);
    }

    // A heading that stays with at least `lines` lines of its table.
    void heading(const QString& title, int lines)
    {
        // Asks for 2 + lines rows of space before writing, which is 23 mm for three lines, so the
        // heading moves to a new page together with the start of its table.
        room(kRow * (2 + lines));
        m_y += kRow * 0.5;
        text(m_y, kMargin, title, 10.0, true);
        m_y += kRow * 1.2;
    }

    // cells must have one entry per column. Right-aligned cells end 3 mm before their column's
    // right edge, and every cell is cut to its column width less 2 mm.
    void tableLine(const std::vector<Column>& columns, const std::vector<QString>& cells, bool bold)
    {
        double x = kMargin;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            const QString cell = elided(cells[i], c.widthMm - 2.0);
            text(m_y, c.right ? x + c.widthMm - 3.0 : x, cell, kFontSize, bold, c.right ? Align::Right : Align::Left);
            x += c.widthMm;
        }
        m_y += kRow;
    }

    void table(const QString& title, const std::vector<Column>& columns, const std::vector<std::vector<QString>>& rows)
    {
        // The heading keeps at most three rows with it, so an empty table only asks for room for
        // its heading and header.
        heading(title, std::min<int>(3, static_cast<int>(rows.size())));
        std::vector<QString> header;
        for (const Column& c : columns)
            header.push_back(c.title);
        double width = 0;
        for (const Column& c : columns)
            width += c.widthMm;
        const auto head = [&] {
            tableLine(columns, header, true);
            // tableLine has already advanced m_y, so the rule lies 0.6 mm above the first data
            // row, under the header text.
            m_pages.back().lines.push_back({{kMargin, m_y - 0.6}, {kMargin + width, m_y - 0.6}, 0.2});
        };
        head();
        for (const auto& row : rows) {
            // The same test as room, but a table that breaks repeats its header on the new page.
            if (m_y + kRow > kContentBottom) {
                newPage();
                head(); // a table that goes on repeats its header
            }
            tableLine(columns, row, false);
        }
    }

    void groupTable(const QString& title, const std::vector<stats::Group>& groups)
    {
        // The widths add up to 260 mm, within the 267 mm between the margins; the first column
        // takes the table's title as its header.
        const std::vector<Column> columns = {{title, 70, false},
                                             {QStringLiteral("N\u00E4hte"), 22, true},
                                             {QStringLiteral("L\u00E4nge mm"), 28, true},
                                             {QStringLiteral("zur\u00FCckgewiesen"), 28, true},
                                             {QStringLiteral("L\u00E4nge zur\u00FCckgew. mm"), 36, true},
                                             {QStringLiteral("Quote N\u00E4hte %"), 28, true},
                                             {QStringLiteral("Quote L\u00E4nge %"), 28, true},
                                             {QStringLiteral("offen"), 20, true}};
        std::vector<std::vector<QString>> rows;
        for (const stats::Group& g : groups) {
            const stats::Tally& t = g.tally;
            rows.push_back({QString::fromStdString(g.name), QString::number(t.welds),
                            QString::fromStdString(stats::lengthText(t.lengthHundredths, ",")),
                            QString::number(t.rejectedWelds),
                            QString::fromStdString(stats::lengthText(t.rejectedLengthHundredths, ",")),
                            rate(t.rateWelds()), rate(t.rateLength()), QString::number(t.openWelds)});
        }
        table(title, columns, rows);
    }

    void rowTable(const std::vector<stats::RowTally>& tallies)
    {
        // The widths add up to 250 mm. The catalogue name gets the widest column and is elided in
        // the middle when it is longer.
        const std::vector<Column> columns = {{QStringLiteral("Nr."), 14, true},
                                             {QStringLiteral("OrdnungsNr"), 30, false},
                                             {QStringLiteral("Unregelm\u00E4\u00DFigkeit"), 130, false},
                                             {QStringLiteral("Befunde"), 22, true},
                                             {QStringLiteral("zur\u00FCckgewiesen"), 28, true},
                                             {QStringLiteral("kumuliert %"), 26, true}};
        std::vector<std::vector<QString>> rows;
        for (const stats::RowTally& r : tallies)
            rows.push_back({QString::number(r.record), QString::fromStdString(r.reference),
                            QString::fromStdString(r.name), QString::number(r.findings), QString::number(r.rejected),
                            rate(r.cumulativeTenths)});
        table(QStringLiteral("Befunde nach Katalogzeile"), columns, rows);
    }

    void footers()
    {
        // Every page carries the same print date and the page total, which is only known once all
        // pages exist. The footer sits below kContentBottom, outside the area the tables may fill.
        const QString printed = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy"));
        const int total = static_cast<int>(m_pages.size());
        for (int i = 0; i < total; ++i) {
            Drawing& page = m_pages[static_cast<std::size_t>(i)];
            const double y = kPageHeightMm - 11.0;
            page.lines.push_back({{kMargin, y - 1.0}, {kPageWidthMm - kMargin, y - 1.0}, 0.2});
            page.texts.push_back({{kMargin, y},
                                  QStringLiteral("Veltrano %1 \u00B7 %2 \u00B7 gedruckt am %3")
                                      .arg(QStringLiteral(VELTRANO_VERSION), kStatsTitle, printed),
                                  7.0,
                                  false,
                                  Align::Left});
            page.texts.push_back({{kPageWidthMm - kMargin, y},
                                  QStringLiteral("Seite %1 von %2").arg(i + 1).arg(total),
                                  7.0,
                                  false,
                                  Align::Right});
        }
    }

    std::vector<Drawing> m_pages;
    double m_y = kMargin;
};

} // namespace

std::vector<Drawing> reportPages(const stats::Summary& summary, const stats::Filter& filter)
{
    return Pages().run(summary, filter);
}

} // namespace veltrano::statsprint
