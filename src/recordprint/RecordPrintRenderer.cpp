/*
 * Paints laid-out record pages on any QPainter device by converting millimetres into device units
 * through the device's logical DPI. recordPages wraps the pages as a print::DrawPage callback that
 * picks a page by its index.
 */
#include "recordprint/RecordPrint.h"

#include "print/PdfOutput.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <algorithm>

namespace veltrano::recordprint {

namespace {

constexpr double kMmPerInch = 25.4;

} // namespace

void drawRecordPage(QPainter& painter, const PrintPage& page)
{
    QPaintDevice* device = painter.device();
    // Units per millimetre; for example, 300 dpi gives 300 / 25.4 ≈ 11.81 units per mm.
    const double sx = device->logicalDpiX() / kMmPerInch;
    const double sy = device->logicalDpiY() / kMmPerInch;
    painter.save();
    for (const PrintRule& r : page.rules) {
        QPen pen(Qt::black);
        pen.setWidthF(r.widthMm * sy); // 0: cosmetic, one device pixel
        painter.setPen(pen);
        painter.drawLine(QPointF(r.x1Mm * sx, r.y1Mm * sy), QPointF(r.x2Mm * sx, r.y2Mm * sy));
    }
    painter.setPen(Qt::black);
    for (const PrintText& t : page.texts) {
        if (t.text.isEmpty())
            continue;
        // The font is bound to the device so that its metrics match the device's resolution.
        const QFont font(printFont(t.style), device);
        const QFontMetricsF metrics(font, device);
        painter.setFont(font);
        double x = t.leftMm * sx;
        if (t.alignRight)
            x -= metrics.horizontalAdvance(t.text);
        // topMm is the top of the line, while drawText expects the baseline, so the ascent is
        // added.
        painter.drawText(QPointF(x, t.topMm * sy + metrics.ascent()), t.text);
    }
    painter.restore();
}

print::DrawPage recordPages(const std::vector<PrintPage>& pages)
{
    // The vector is captured by reference, so it must outlive every use of the returned function.
    return [&pages](QPainter& painter, int index) { drawRecordPage(painter, pages[static_cast<std::size_t>(index)]); };
}


} // namespace veltrano::recordprint
