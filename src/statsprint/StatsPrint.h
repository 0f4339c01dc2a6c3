#pragma once
// The one renderer of the evaluation's drawings: the charts in the window,
// the report's pages in the PDF, and a chart as a PNG image all go through
// drawDrawing.

#include "statsprint/StatsDrawing.h"

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

namespace veltrano::statsprint {

// The font of the drawings, the same on screen, paper and in the image.
QFont statsFont(double pointSize, bool bold);

// Draws a drawing with its origin at originPx, pxPerMm device pixels to the
// millimetre (the texts keep their size in points relative to the drawing).
void drawDrawing(QPainter& painter, const Drawing& drawing, QPointF originPx, double pxPerMm);

// A chart as an image of dpi dots per inch, white behind it.
QImage chartImage(const Chart& chart, int dpi = 200);

// The chart as a PNG file by the rules of the one output writer.  False
// with the reason in *error.
bool writeChartPng(const QString& target, const Chart& chart, QString* error);

// The report as PDF, A4 landscape ("-": standard output), by the rules of
// the one output writer (print::writeOutput).  Works without a running
// application too (the command-line tool).
bool writeStatsPdf(const QString& target, const stats::Summary& summary, const stats::Filter& filter, QString* error);

inline const QString kStatsTitle = QStringLiteral("Auswertung der Pr\u00FCfprotokolle");

} // namespace veltrano::statsprint
