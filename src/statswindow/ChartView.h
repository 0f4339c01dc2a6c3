#pragma once
// A chart of the evaluation on the screen, drawn by the one renderer and
// scaled to the widget; its accessible description lists the bars in words.

#include "statsprint/StatsDrawing.h"

#include <QWidget>

namespace veltrano {

class ChartView : public QWidget {
public:
    using QWidget::QWidget;
    void setChart(statsprint::Chart chart);
    const statsprint::Chart& chart() const { return m_chart; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    statsprint::Chart m_chart;
};

} // namespace veltrano
