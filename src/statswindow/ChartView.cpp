/*
 * Holds one chart and paints it on white, centred and scaled to the widget. Each setChart rebuilds
 * the accessible list of bars and schedules a repaint.
 */
#include "statswindow/ChartView.h"

#include "statsprint/StatsPrint.h"

#include <QPainter>

namespace veltrano {

void ChartView::setChart(statsprint::Chart chart)
{
    m_chart = std::move(chart);
    setAccessibleDescription(m_chart.bars.isEmpty()
                                 ? QStringLiteral("keine Balken")
                                 : QStringLiteral("Balken: ") + m_chart.bars.join(QStringLiteral(", ")));
    update();
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_chart.widthMm <= 0 || m_chart.heightMm <= 0)
        return;
    // The largest scale at which both sides fit. For example, a 500×200 px widget with a 250×120
    // mm chart gives min(2, 1.67) = 1.67 px/mm, so the drawing is about 417 px wide with about 42
    // px spare on each side.
    const double pxPerMm = std::min(width() / m_chart.widthMm, height() / m_chart.heightMm);
    const QPointF origin((width() - m_chart.widthMm * pxPerMm) / 2, (height() - m_chart.heightMm * pxPerMm) / 2);
    statsprint::drawDrawing(painter, m_chart.drawing, origin, pxPerMm);
}

} // namespace veltrano
