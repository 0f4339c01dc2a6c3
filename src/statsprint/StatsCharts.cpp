/*
 * Builds the two evaluation charts and the filter caption as Drawings in millimetres for the
 * renderer to paint. Each chart starts with frame, which places the title and axis lines and
 * returns the plot area inside fixed 16 mm margins. Legend entries sit in the band between the
 * title and the plot, axis adds ticks, labels and grid lines, and nothing puts a message in place
 * of the bars when there is no data. Drawing::add lets the report put a finished chart's drawing
 * on a page at an offset.
 */
#include "statsprint/StatsDrawing.h"

#include "evaluation/WeldWords.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace veltrano::statsprint {

// Copies every element of other and shifts its coordinates by offset, so the chart keeps its own
// origin and the page decides where it goes. The element lists of this drawing only grow.
void Drawing::add(const Drawing& other, QPointF offset)
{
    for (Box b : other.boxes) {
        b.rectMm.translate(offset);
        boxes.push_back(b);
    }
    for (Line l : other.lines) {
        l.fromMm += offset;
        l.toMm += offset;
        lines.push_back(l);
    }
    for (Polyline p : other.polylines) {
        for (QPointF& point : p.pointsMm)
            point += offset;
        polylines.push_back(p);
    }
    for (Text t : other.texts) {
        t.atMm += offset;
        texts.push_back(t);
    }
}

namespace {

// Margins of the plot area inside the chart frame. The top one leaves room for the title at 1 mm
// and the legend between 7 and 10 mm.
constexpr double kLeft = 16, kRight = 16, kTop = 16, kBottom = 16;
// From this size, kLineMm works out as 7 pt = 2.47 mm, times 1.25 for line spacing, about 3.09 mm.
constexpr double kSmall = 7.0;
// The height of a line of text of kSmall points, in millimetres.
constexpr double kLineMm = kSmall * 25.4 / 72.0 * 1.25;

// The top of the count axis: 1, 2 or 5 times a power of ten, at least max.
std::int64_t axisTop(std::int64_t max)
{
    // Tries 5, 10 and 25 times step, then moves to the next power of ten: max 23 gives 25, max 60
    // gives 100, and max 0 gives 5. Each result divides by five, so the five ticks drawn by axis
    // fall on whole counts.
    std::int64_t step = 1;
    while (true) {
        for (std::int64_t f : {1, 2, 5})
            if (f * step * 5 >= max)
                return f * step * 5;
        step *= 10;
    }
}

// x0 to x1 and y0 to y1 span the plot area in chart millimetres. y grows downwards, so a value v
// out of top lies at y1 - height() * v / top.
struct Plot {
    double x0, x1, y0, y1; // y1 is the baseline
    double height() const { return y1 - y0; }
};

Plot frame(Chart& chart, const QString& title)
{
    const Plot plot{kLeft, chart.widthMm - kRight, kTop, chart.heightMm - kBottom};
    chart.drawing.texts.push_back({{chart.widthMm / 2, 1.0}, title, 9.0, true, Align::Center});
    chart.drawing.lines.push_back({{plot.x0, plot.y1}, {plot.x1, plot.y1}, 0.3});
    chart.drawing.lines.push_back({{plot.x0, plot.y0}, {plot.x0, plot.y1}, 0.3});
    return plot;
}

// The ticks of an axis at x, values 0 to top in five steps, labelled on the given side.
void axis(Chart& chart, const Plot& plot, double x, std::int64_t top, const QString& unit, bool right)
{
    for (int i = 0; i <= 5; ++i) {
        // Tick i of five sits i fifths of the height above the baseline. Its label is top * i / 5
        // in integer division, a whole number when top comes from axisTop or is 100.
        const double y = plot.y1 - plot.height() * i / 5.0;
        chart.drawing.lines.push_back({{x - 1.0, y}, {x + 1.0, y}, 0.2});
        if (i > 0)
            chart.drawing.lines.push_back({{plot.x0, y}, {plot.x1, y}, 0}); // a hairline across the plot
        const QString label = QString::number(top * i / 5) + unit;
        // The label's top is half a text line above the tick, so the label is centred on it, and
        // it stands 1.5 mm off the axis on the outer side.
        chart.drawing.texts.push_back(
            {{right ? x + 1.5 : x - 1.5, y - kLineMm / 2}, label, kSmall, false, right ? Align::Left : Align::Right});
    }
}

void legend(Chart& chart, double x, const QString& text, Fill fill, bool line)
{
    if (line) {
        // A line sample is a 6 mm stroke at the middle height of a box sample (7 + 3 / 2 = 8.5
        // mm), so both kinds of sample line up with their texts.
        chart.drawing.polylines.push_back({{{x, 8.5}, {x + 6, 8.5}}, 0.5});
    } else {
        chart.drawing.boxes.push_back({QRectF(x, 7.0, 5.0, 3.0), fill});
    }
    chart.drawing.texts.push_back({{x + 7.5, 8.5 - kLineMm / 2}, text, kSmall, false, Align::Left});
}

void nothing(Chart& chart, const Plot& plot, const QString& text)
{
    chart.drawing.texts.push_back(
        {{(plot.x0 + plot.x1) / 2, (plot.y0 + plot.y1) / 2}, text, 9.0, false, Align::Center});
}

} // namespace

Chart paretoChart(const stats::Summary& summary, double widthMm, double heightMm)
{
    Chart chart{widthMm, heightMm, {}, {}};
    const Plot plot = frame(chart, QStringLiteral("Zur\u00FCckgewiesene Befunde nach Katalogzeile (Pareto)"));
    legend(chart, kLeft, QStringLiteral("Balken: zur\u00FCckgewiesene Befunde"), Fill::Solid, false);
    legend(chart, kLeft + 70, QStringLiteral("Linie: kumulierter Anteil in %"), Fill::Solid, true);
    chart.drawing.lines.push_back({{plot.x1, plot.y0}, {plot.x1, plot.y1}, 0.3});

    // Takes the first kMaxBars rows that have rejected findings, in the order of summary.rows;
    // rows with none get no bar.
    std::vector<const stats::RowTally*> rows;
    for (const stats::RowTally& row : summary.rows)
        if (row.rejected > 0 && static_cast<int>(rows.size()) < kMaxBars)
            rows.push_back(&row);
    if (rows.empty()) {
        nothing(chart, plot, QStringLiteral("Keine zur\u00FCckgewiesenen Befunde"));
        return chart;
    }
    // The count axis is scaled to the first bar, so the other bars fit under it only when
    // summary.rows lists the most rejected row first.
    const std::int64_t top = axisTop(rows.front()->rejected);
    axis(chart, plot, plot.x0, top, QString(), false);
    axis(chart, plot, plot.x1, 100, QStringLiteral(" %"), true);

    // Each bar gets an equal share of the plot width and fills the middle 60 percent of it. In a
    // 267 mm chart the plot is 235 mm wide, so 4 bars get 58.75 mm slots and 35.25 mm bars.
    const double slot = (plot.x1 - plot.x0) / static_cast<double>(rows.size());
    Polyline cumulative;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const stats::RowTally& row = *rows[i];
        const double centre = plot.x0 + slot * (static_cast<double>(i) + 0.5);
        const double h = plot.height() * static_cast<double>(row.rejected) / static_cast<double>(top);
        chart.drawing.boxes.push_back({QRectF(centre - slot * 0.3, plot.y1 - h, slot * 0.6, h), Fill::Solid});
        chart.drawing.texts.push_back(
            {{centre, plot.y1 - h - kLineMm - 0.5}, QString::number(row.rejected), kSmall, false, Align::Center});
        const QString label = QStringLiteral("Nr. %1").arg(row.record);
        chart.drawing.texts.push_back({{centre, plot.y1 + 1.0}, label, kSmall, false, Align::Center});
        chart.bars.push_back(label);
        // cumulativeTenths is in tenths of a percent, so 1000 is the full height: 456 puts the
        // point at 45.6 percent on the right-hand axis. A missing value is drawn at the baseline.
        const double share = static_cast<double>(row.cumulativeTenths.value_or(0)) / 1000.0;
        cumulative.pointsMm.push_back({centre, plot.y1 - plot.height() * share});
    }
    chart.drawing.polylines.push_back(cumulative);
    chart.drawing.texts.push_back(
        {{plot.x0, plot.y1 + 1.0 + kLineMm}, QStringLiteral("Katalogzeile"), kSmall, false, Align::Left});
    return chart;
}

Chart welderRateChart(const stats::Summary& summary, double widthMm, double heightMm)
{
    Chart chart{widthMm, heightMm, {}, {}};
    // The welders with judged welds, by name; the chart has room for the first
    // kMaxBars of them, and its title says so when there are more.
    std::vector<const stats::Group*> welders;
    for (const stats::Group& g : summary.byWelder)
        if (g.tally.welds > 0)
            welders.push_back(&g);
    QString title = QStringLiteral("Zur\u00FCckweisungsquote je Schwei\u00DFer");
    if (static_cast<int>(welders.size()) > kMaxBars) {
        title +=
            QStringLiteral(" (die ersten %1 von %2 nach Namen, alle in der Tabelle)").arg(kMaxBars).arg(welders.size());
        welders.resize(kMaxBars);
    }
    const Plot plot = frame(chart, title);
    legend(chart, kLeft, QStringLiteral("nach Anzahl der N\u00E4hte"), Fill::Solid, false);
    legend(chart, kLeft + 55, QStringLiteral("nach Nahtl\u00E4nge"), Fill::Hatched, false);
    // Explains the texts under the bars, so without a sample of a fill.
    chart.drawing.texts.push_back(
        {{kLeft + 107.5, 8.5 - kLineMm / 2}, QStringLiteral("n = beurteilte N\u00E4hte"), kSmall, false, Align::Left});
    if (welders.empty()) {
        nothing(chart, plot, QStringLiteral("Keine beurteilten N\u00E4hte"));
        return chart;
    }
    axis(chart, plot, plot.x0, 100, QStringLiteral(" %"), false);
    const double slot = (plot.x1 - plot.x0) / static_cast<double>(welders.size());
    for (std::size_t i = 0; i < welders.size(); ++i) {
        const stats::Tally& t = welders[i]->tally;
        const double centre = plot.x0 + slot * (static_cast<double>(i) + 0.5);
        // Two bars stand side by side, touching at the centre. Each is at most 14 mm wide and at
        // most 35 percent of the slot, so the pair fills no more than 70 percent of it.
        const double w = std::min(slot * 0.35, 14.0);
        const std::optional<std::int64_t> rates[] = {t.rateWelds(), t.rateLength()};
        for (int k = 0; k < 2; ++k) {
            // Rates are tenths of a percent, as on the Pareto line. A missing rate gets a bar of
            // zero height, while its label is whatever percentText gives for no value.
            const double tenths = static_cast<double>(rates[k].value_or(0));
            const double h = plot.height() * tenths / 1000.0;
            const double left = k == 0 ? centre - w : centre;
            chart.drawing.boxes.push_back({QRectF(left, plot.y1 - h, w, h), k == 0 ? Fill::Solid : Fill::Hatched});
            chart.drawing.texts.push_back({{left + w / 2, plot.y1 - h - kLineMm - 0.5},
                                           QString::fromStdString(stats::percentText(rates[k], ",")),
                                           kSmall,
                                           false,
                                           Align::Center});
        }
        const QString name = QString::fromStdString(welders[i]->name);
        chart.drawing.texts.push_back({{centre, plot.y1 + 1.0}, name, kSmall, false, Align::Center});
        chart.drawing.texts.push_back(
            {{centre, plot.y1 + 1.0 + kLineMm}, QStringLiteral("n = %1").arg(t.welds), kSmall, true, Align::Center});
        chart.bars.push_back(name);
    }
    return chart;
}

QString filterText(const stats::Filter& filter)
{
    // Turns an ISO date string into day.month.year with two-digit day and month; the filter's
    // dates are read as ISO dates.
    const auto date = [](const std::string& iso) {
        return QDate::fromString(QString::fromStdString(iso), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
    };
    QString text;
    if (filter.from && filter.to)
        text = QStringLiteral("Zeitraum: %1 bis %2").arg(date(*filter.from), date(*filter.to));
    else if (filter.from)
        text = QStringLiteral("Zeitraum: ab %1").arg(date(*filter.from));
    else if (filter.to)
        text = QStringLiteral("Zeitraum: bis %1").arg(date(*filter.to));
    else
        text = QStringLiteral("Zeitraum: alle Pr\u00FCfdaten");
    // The level part is added in every case, after a middle dot, and reads "alle" when the filter
    // has no level.
    text += QStringLiteral(" \u00B7 Bewertungsgruppe: ");
    text += filter.level ? QString::fromLatin1(levelLetter(*filter.level)) : QStringLiteral("alle");
    return text;
}

} // namespace veltrano::statsprint
