#pragma once
// The evaluation of many records as drawings: the two charts and the A4
// landscape pages of the report, each a list of boxes, lines and texts
// placed in millimetres.  One renderer (StatsPrint.h) draws them on the
// screen, into the PDF and into a PNG image, so all three show the same.
//
// The bars tell their series apart by their fill, solid or hatched, never by
// colour alone, and every chart says in words what its bars and lines are.

#include "stats/Statistics.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace veltrano::statsprint {

enum class Fill { Solid, Hatched };

struct Box {
    QRectF rectMm;
    Fill fill = Fill::Solid;
};

struct Line {
    QPointF fromMm, toMm;
    double widthMm = 0; // 0: one device pixel
};

struct Polyline {
    std::vector<QPointF> pointsMm; // each marked with a small square
    double widthMm = 0.5;
};

enum class Align { Left, Center, Right };

struct Text {
    QPointF atMm; // the top of the line, at its left end, centre or right end
    QString text; // one line, never wrapped again
    double pointSize = 8.0;
    bool bold = false;
    Align align = Align::Left;
};

struct Drawing {
    std::vector<Box> boxes;
    std::vector<Line> lines;
    std::vector<Polyline> polylines;
    std::vector<Text> texts;

    // Adds another drawing with its origin at offsetMm.
    void add(const Drawing& other, QPointF offsetMm);
};

// A chart in its own frame of widthMm × heightMm.
struct Chart {
    double widthMm = 0, heightMm = 0;
    Drawing drawing;
    QStringList bars; // the bars' labels from left to right (a pair per welder counts once)
};

// The most bars a chart shows; the tables list every row and welder.
inline constexpr int kMaxBars = 20;

// The rejected findings by catalogue row, most first, with the cumulative
// share of all rejected findings as a line against the right-hand axis.
Chart paretoChart(const stats::Summary& summary, double widthMm, double heightMm);

// The rejection rate per welder, by welds (solid) and by length (hatched),
// with the number of judged welds under each welder's pair of bars.
Chart welderRateChart(const stats::Summary& summary, double widthMm, double heightMm);

// The words of the period and the level of a filter, as the report and the
// window's heading show them: "Zeitraum: 01.03.2026 bis 31.03.2026".
QString filterText(const stats::Filter& filter);

inline constexpr double kPageWidthMm = 297.0; // A4 landscape
inline constexpr double kPageHeightMm = 210.0;

// The report: the figures, the tables, both charts and the files left out,
// with "Seite N von M" on every page.  A QGuiApplication must exist (the
// tables' texts are measured to fit their columns).
std::vector<Drawing> reportPages(const stats::Summary& summary, const stats::Filter& filter);

} // namespace veltrano::statsprint
