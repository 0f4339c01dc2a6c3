// The evaluation's charts and report pages, checked on the drawn image: the
// bars stand where the data puts them, in the expected order and height.
#include "../record/FixtureRows.h"
#include "../stats/StatsRecords.h"
#include "statsprint/StatsPrint.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::statsprint;

namespace {

class StatsCharts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path dir = m_dir.path().toStdString();
        test::writeStatsRecords(dir);
        m_summary = stats::summarize({dir}, {}, m_rows);
    }

    // The height in pixels of the dark run that rises from the baseline at x.
    static int barHeight(const QImage& image, int x, int baseline)
    {
        int y = baseline - 2; // above the axis line
        while (y > 0 && qGray(image.pixel(x, y)) < 128)
            --y;
        return baseline - 2 - y;
    }

    QTemporaryDir m_dir;
    FixtureRows m_rows;
    stats::Summary m_summary;
};

constexpr int kDpi = 100;
constexpr double kPxPerMm = kDpi / 25.4;

TEST_F(StatsCharts, ParetoBarsStandInOrderOfRejectedFindings)
{
    const Chart chart = paretoChart(m_summary, 200, 100);
    EXPECT_EQ(chart.bars, (QStringList{"Nr. 1", "Nr. 13", "Nr. 20"})); // row 10 has nothing rejected
    const QImage image = chartImage(chart, kDpi);
    ASSERT_EQ(chart.drawing.boxes.size(), 4u); // the legend's box and three bars
    const double baseline = chart.drawing.boxes[1].rectMm.bottom() * kPxPerMm;
    std::vector<int> heights;
    for (std::size_t i = 1; i < chart.drawing.boxes.size(); ++i)
        heights.push_back(barHeight(image, static_cast<int>(chart.drawing.boxes[i].rectMm.center().x() * kPxPerMm),
                                    static_cast<int>(baseline + 0.5)));
    // 3, 1 and 1 rejected findings on an axis up to 5: a bar of 3 is three times one of 1.
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_GT(heights[0], 0);
    EXPECT_NEAR(heights[0], 3 * heights[1], 4);
    EXPECT_NEAR(heights[1], heights[2], 2);
    // Left of the first bar and between the bars, the plot stays light.
    const int between = static_cast<int>((chart.drawing.boxes[1].rectMm.right() + 2.0) * kPxPerMm);
    EXPECT_EQ(barHeight(image, between, static_cast<int>(baseline + 0.5)), 0);
}

TEST_F(StatsCharts, WelderRatesShowBothSeriesAndTheirCounts)
{
    const Chart chart = welderRateChart(m_summary, 200, 100);
    // Welders with judged welds only: the weld without a welder is still open.
    EXPECT_EQ(chart.bars, (QStringList{"Meier", "Schulz"}));
    QStringList texts;
    for (const Text& t : chart.drawing.texts)
        texts << t.text;
    for (const char* expected : {"n = 4", "n = 2", "75,0", "73,4", "50,0", "6,3"})
        EXPECT_TRUE(texts.contains(expected)) << expected;

    const QImage image = chartImage(chart, kDpi);
    // Meier's pair: solid 75.0 %, hatched 73.4 %, of the same height within a pixel or two.
    const Box& solid = chart.drawing.boxes[2];
    const Box& hatched = chart.drawing.boxes[3];
    ASSERT_EQ(solid.fill, Fill::Solid);
    ASSERT_EQ(hatched.fill, Fill::Hatched);
    const int baseline = static_cast<int>(solid.rectMm.bottom() * kPxPerMm + 0.5);
    EXPECT_NEAR(barHeight(image, static_cast<int>(solid.rectMm.center().x() * kPxPerMm), baseline),
                static_cast<int>(solid.rectMm.height() * kPxPerMm), 3);
    // The hatched bar is not filled solid: its middle holds light pixels.
    int light = 0;
    const QRect inside = QRectF(hatched.rectMm.topLeft() * kPxPerMm, hatched.rectMm.bottomRight() * kPxPerMm)
                             .toRect()
                             .adjusted(3, 3, -3, -3);
    for (int y = inside.top(); y < inside.bottom(); ++y)
        light += qGray(image.pixel(inside.center().x(), y)) > 128;
    EXPECT_GT(light, inside.height() / 3);
}

// Whether a text on the page holds text.
bool pageHas(const Drawing& page, const QString& text)
{
    for (const Text& t : page.texts)
        if (t.text.contains(text))
            return true;
    return false;
}

TEST_F(StatsCharts, ReportPagesAndTheirFiles)
{
    const std::vector<Drawing> pages = reportPages(m_summary, {});
    ASSERT_EQ(pages.size(), 3u);
    const auto has = [&](std::size_t page, const QString& text) { return pageHas(pages[page], text); };
    EXPECT_TRUE(has(0, "3 Pr\u00FCfprotokolle in den Zahlen (3 gelesen), 1 \u00FCbersprungen, 1 doppelt"));
    EXPECT_TRUE(has(0, "73,4"));
    EXPECT_TRUE(has(1, "Einbrandkerbe"));
    EXPECT_TRUE(has(2, "broken.vrec"));
    EXPECT_TRUE(has(2, "Seite 3 von 3"));

    QTemporaryDir out;
    QString error;
    ASSERT_TRUE(writeChartPng(out.filePath("pareto.png"), paretoChart(m_summary, 200, 100), &error))
        << error.toStdString();
    EXPECT_EQ(QImage(out.filePath("pareto.png")).width(), static_cast<int>(200 * 200 / 25.4 + 0.5));
    EXPECT_FALSE(writeStatsPdf(out.path(), m_summary, {}, &error)); // a folder is no target
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(StatsCharts, TheWelderChartSaysWhenItHasNoRoomForAllWelders)
{
    const auto titleOf = [](const Chart& chart) { return chart.drawing.texts.front().text; };
    EXPECT_EQ(titleOf(welderRateChart(m_summary, 200, 100)),
              QStringLiteral("Zur\u00FCckweisungsquote je Schwei\u00DFer"));

    stats::Summary many;
    for (int i = 0; i < kMaxBars + 5; ++i) {
        stats::Tally judged;
        judged.welds = 1;
        judged.lengthHundredths = 10000;
        many.byWelder.push_back({"S" + std::to_string(100 + i), judged});
    }
    const Chart chart = welderRateChart(many, 200, 100);
    EXPECT_EQ(chart.bars.size(), static_cast<qsizetype>(kMaxBars));
    EXPECT_EQ(chart.bars.front(), QStringLiteral("S100"));
    EXPECT_EQ(titleOf(chart), QStringLiteral("Zur\u00FCckweisungsquote je Schwei\u00DFer (die ersten 20 von 25 nach "
                                             "Namen, alle in der Tabelle)"));
}

TEST_F(StatsCharts, AReportOfAStoppedReadingSaysSo)
{
    const QString stoppedText =
        QStringLiteral("Abgebrochen: die Zahlen gelten nur f\u00FCr die bis dahin gelesenen Dateien.");
    EXPECT_FALSE(pageHas(reportPages(m_summary, {}).front(), stoppedText));

    const stats::Summary stopped = stats::summarize({m_dir.path().toStdString()}, {}, m_rows,
                                                    [](std::size_t done, std::size_t) { return done < 1; });
    ASSERT_TRUE(stopped.cancelled);
    EXPECT_TRUE(pageHas(reportPages(stopped, {}).front(), stoppedText));
}

} // namespace
