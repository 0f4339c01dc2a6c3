/*
 * Paints the millimetre drawings with any QPainter and wraps this into the PNG and PDF outputs.
 * drawDrawing maps each millimetre point through a scale and an origin and draws lines, boxes,
 * polylines and texts in that order, so later kinds cover earlier ones. chartImage takes its scale
 * from a resolution, and writeStatsPdf lays out the report's pages and then takes the scale from
 * the PDF device's DPI.
 */
#include "statsprint/StatsPrint.h"

#include "print/GuiApplicationScope.h"
#include "print/OutputFile.h"
#include "print/PdfOutput.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

namespace veltrano::statsprint {

namespace {
constexpr double kMmPerInch = 25.4;
}

QFont statsFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // Unhinted outlines keep the same metrics on screen, on paper and in the image.
    font.setHintingPreference(QFont::PreferNoHinting);
    // With kerning off, a text's width is the sum of its glyph advances on every device.
    font.setKerning(false);
    return font;
}

void drawDrawing(QPainter& painter, const Drawing& drawing, QPointF origin, double pxPerMm)
{
    QPaintDevice* device = painter.device();
    const auto at = [&](QPointF mm) { return origin + mm * pxPerMm; };
    // The painter's state is saved and restored around the drawing, so the pen, brush, font and
    // render hints set here do not carry over to the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The grid first: the bars stand in front of it.
    for (const Line& l : drawing.lines) {
        // Lines of width 0 are the grey hairlines; Qt treats a QPen of width 0 as cosmetic, one
        // device pixel at any scale.
        QPen pen(l.widthMm > 0 ? QColor(Qt::black) : QColor(170, 170, 170));
        pen.setWidthF(l.widthMm * pxPerMm); // 0: cosmetic, one device pixel
        painter.setPen(pen);
        painter.drawLine(at(l.fromMm), at(l.toMm));
    }
    for (const Box& b : drawing.boxes) {
        const QRectF r(at(b.rectMm.topLeft()), at(b.rectMm.bottomRight()));
        // Box outlines are 0.2 mm but at least one pixel wide, so they stay visible at low
        // resolutions.
        painter.setPen(QPen(Qt::black, std::max(1.0, 0.2 * pxPerMm)));
        if (b.fill == Fill::Solid) {
            painter.setBrush(QColor(60, 60, 60));
        } else {
            QBrush hatch(Qt::black, Qt::BDiagPattern);
            // The hatching's lines keep their spacing in millimetres, whatever the device.
            hatch.setTransform(QTransform::fromScale(pxPerMm / 4.0, pxPerMm / 4.0));
            painter.setBrush(hatch);
        }
        painter.drawRect(r);
    }
    painter.setBrush(Qt::NoBrush);
    for (const Polyline& p : drawing.polylines) {
        QPen pen(Qt::black);
        pen.setWidthF(p.widthMm * pxPerMm);
        painter.setPen(pen);
        QPolygonF polygon;
        for (const QPointF& point : p.pointsMm)
            polygon << at(point);
        painter.drawPolyline(polygon);
        painter.setBrush(Qt::white);
        // Each point gets a white square 1.8 mm wide, drawn after the line so that the square
        // covers it.
        const double mark = 0.9 * pxPerMm;
        for (const QPointF& point : polygon)
            painter.drawRect(QRectF(point.x() - mark, point.y() - mark, 2 * mark, 2 * mark));
        painter.setBrush(Qt::NoBrush);
    }
    painter.setPen(Qt::black);
    // A point is 1/72 inch of the drawing: on this device that many pixels.
    const double deviceDpi = device->logicalDpiY();
    // Scaling point sizes by this factor makes text grow with pxPerMm like the rest of the
    // drawing. For an image at 200 dpi, pxPerMm is 200 / 25.4 and the factor is 1; at 4 px/mm on a
    // 96 dpi device it is about 1.06.
    const double scale = pxPerMm * kMmPerInch / deviceDpi;
    for (const Text& t : drawing.texts) {
        if (t.text.isEmpty())
            continue;
        const QFont font(statsFont(t.pointSize * scale, t.bold), device);
        const QFontMetricsF metrics(font, device);
        painter.setFont(font);
        QPointF p = at(t.atMm);
        const double w = metrics.horizontalAdvance(t.text);
        if (t.align == Align::Right)
            p.rx() -= w;
        else if (t.align == Align::Center)
            p.rx() -= w / 2;
        // atMm is the top of the line, so the baseline lies one ascent lower. Alignment moves the
        // start left by the text's full width or half of it.
        painter.drawText(QPointF(p.x(), p.y() + metrics.ascent()), t.text);
    }
    painter.restore();
}

QImage chartImage(const Chart& chart, int dpi)
{
    const double pxPerMm = dpi / kMmPerInch;
    QImage image(static_cast<int>(chart.widthMm * pxPerMm + 0.5), static_cast<int>(chart.heightMm * pxPerMm + 0.5),
                 QImage::Format_RGB32);
    // These dots per metre make the image's logical DPI equal dpi, so drawDrawing's text scale
    // comes out as 1. At 200 dpi a 267 × 95 mm chart is 2102 × 748 pixels.
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    drawDrawing(painter, chart.drawing, QPointF(0, 0), pxPerMm);
    return image;
}

bool writeChartPng(const QString& target, const Chart& chart, QString* error)
{
    const print::GuiApplicationScope app;
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is encoded into memory first, so writeOutput is only reached once the encoding has
    // succeeded.
    buffer.open(QIODevice::WriteOnly);
    if (!app.usable() || !chartImage(chart).save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("Das Bild kann nicht erzeugt werden.");
        return false;
    }
    return print::writeOutput(target, png, error);
}

bool writeStatsPdf(const QString& target, const stats::Summary& summary, const stats::Filter& filter, QString* error)
{
    // The pages are laid out with the fonts, which need the application.
    const print::GuiApplicationScope app;
    if (!app.usable()) {
        if (error)
            *error = QStringLiteral("Die PDF-Ausgabe braucht eine grafische Anwendung.");
        return false;
    }
    // The pages are laid out once, before writing. The callback draws page index with the PDF
    // device's own DPI, so the millimetres keep their size on the page.
    const std::vector<Drawing> pages = reportPages(summary, filter);
    return print::writePdf(
        target, kStatsTitle, static_cast<int>(pages.size()),
        [&pages](QPainter& painter, int index) {
            const double pxPerMm = painter.device()->logicalDpiX() / kMmPerInch;
            drawDrawing(painter, pages[static_cast<std::size_t>(index)], QPointF(0, 0), pxPerMm);
        },
        error, QPageLayout::Landscape);
}

} // namespace veltrano::statsprint
