/*
 * Checks the evaluation report from its static layout data to the finished PDF and print. The
 * layout and memo tests call the layout and wrapping functions directly. For font metrics they use
 * a 1×1 image set to 1200 dpi. The renderer test paints page one onto A4-sized images at two
 * resolutions and counts the dark pixels of the header line. The ReportPdf fixture writes into its
 * own temporary folder and reads each PDF back as words with millimetre positions, so tests can
 * find a word by page, text, left and top.
 */
#include "NumberedCache.h"
#include "PdfReadBack.h"
#include "report/ReportLayout.h"
#include "report/ReportPrinter.h"
#include "report/ReportRenderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrano;
using namespace veltrano::report;
using namespace veltrano::test;

namespace {

ReportInputs buttWeld10()
{
    ReportInputs in;
    in.seamText = "Stumpfnaht";
    in.levelText = "B (hoch)";
    in.md = "10,00";
    in.nl = "100,00";
    in.nb = "12,00";
    in.wb = "2,00";
    in.seamIndex = 0;
    in.t = 10.0f;
    return in;
}

// Forty space-separated words, more than a 62 × 21.6 mm memo box can hold. Its last word,
// "vierzehn", must therefore never be printed.
const QString kLongMemo =
    QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo lima mike november oscar papa "
                   "quebec romeo sierra tango uniform victor whiskey xray yankee zulu eins zwei drei vier fuenf sechs "
                   "sieben acht neun zehn elf zwoelf dreizehn vierzehn");

class ReportPdf : public ::testing::Test {
protected:
    // A missing pdftotext skips the test instead of failing it, because every fixture test reads
    // its PDF back as text.
    void SetUp() override
    {
        if (!pdftotextAvailable())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    // Each call writes the same report.pdf, replacing the last one. A failed write is only an
    // EXPECT, so the read-back still runs and the page-count assertions that follow report the
    // failure too.
    std::vector<PdfPage> write(const ReportParameters& params)
    {
        const QString file = dir.filePath("report.pdf");
        QString error;
        EXPECT_TRUE(writeReportPdf(file, params, &error)) << error.toStdString();
        return readBack(file);
    }

    QTemporaryDir dir;
};

} // namespace

// The pages must chain Page2 → Page3 → end. Every page must be 210 × 297 mm.
TEST(ReportLayoutData, ThreePagesInOrderWithEveryParameterOnce)
{
    const ReportLayout& layout = evaluationReportLayout();
    EXPECT_EQ(layout.name, "Report1");
    ASSERT_EQ(layout.pages.size(), 3u);
    EXPECT_EQ(layout.pages[0].next, "Page2");
    EXPECT_EQ(layout.pages[1].next, "Page3");
    EXPECT_TRUE(layout.pages[2].next.isEmpty());

    QStringList params;
    for (const ReportPage& page : layout.pages) {
        EXPECT_EQ(page.widthMm, 210.0);
        EXPECT_EQ(page.heightMm, 297.0);
        for (const ReportItem& item : page.items)
            if (item.kind == ItemKind::ParamField || item.kind == ItemKind::ParamMemo)
                params << item.text.toUpper();
    }
    // Names are upper-cased before counting, so spellings that differ only in case count as one.
    // The count staying 63 after removeDuplicates shows each parameter appears exactly once.
    EXPECT_EQ(params.size(), 63);
    params.removeDuplicates();
    EXPECT_EQ(params.size(), 63);
    EXPECT_TRUE(params.contains("IW19"));
}

TEST(ReportMemo, CapacityIsWholeLinesWithRoundingSlack)
{
    // 21.6 / 4.868 ≈ 4.44, and only the 4 whole lines count.
    EXPECT_EQ(memoLineCapacity(21.6, 4.868), 4);
    EXPECT_EQ(memoLineCapacity(0.3, 0.1), 3); // 0.3 / 0.1 is 2.9999999999999996
    // A box lower than one line holds no line at all.
    EXPECT_EQ(memoLineCapacity(4.8, 4.868), 0);
    // A zero height or a zero line height both give 0 lines, with no division result used.
    EXPECT_EQ(memoLineCapacity(0.0, 4.868), 0);
    EXPECT_EQ(memoLineCapacity(10.0, 0.0), 0);
}

// A memo value longer than its box: word-wrapped at the box's width, only the
// whole lines that fit, and those are the beginning of the text.
TEST(ReportMemo, LongTextKeepsOnlyTheLinesThatFit)
{
    // The image is only a paint device. At 47244 dots per metre it reports about 1200 dpi, so the
    // font metrics come out in fine device pixels.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(47244); // 1200 dpi
    device.setDotsPerMeterY(47244);
    const FontStyle font;
    const QFont f(reportFont(font), &device);
    // Line spacing in millimetres is pixels / dpi × 25.4.
    const double lineMm = QFontMetricsF(f, &device).lineSpacing() / device.logicalDpiY() * 25.4;

    // The heights cover the real memo box, a smaller box, exactly three lines, and 0.01 mm short
    // of three lines, which falls just under the boundary.
    for (const double heightMm : {21.6, 19.0, 3 * lineMm, 3 * lineMm - 0.01}) {
        const QStringList lines = memoLines(kLongMemo, font, 62.0, heightMm, &device);
        // The line count must match memoLineCapacity for the same line height, whatever that
        // capacity is.
        ASSERT_EQ(lines.size(), memoLineCapacity(heightMm, lineMm)) << heightMm;
        // Lines are joined with no separator. This only rebuilds a prefix if each line keeps its
        // own spaces, so the check proves the lines are consecutive pieces from the start of the
        // text.
        EXPECT_TRUE(kLongMemo.startsWith(lines.join(QString()))) << heightMm;
        for (const QString& line : lines) {
            // Each line, trimmed, must measure at most 62 mm at the device's horizontal dpi.
            EXPECT_LE(QFontMetricsF(f, &device).horizontalAdvance(line.trimmed()) / device.logicalDpiX() * 25.4, 62.0);
            EXPECT_FALSE(line.trimmed().isEmpty());
        }
    }
    EXPECT_EQ(memoLines(kLongMemo, font, 62.0, 3 * lineMm, &device).size(), 3);
    // A short value gives one line, and an empty value gives none.
    EXPECT_EQ(memoLines("kurz", font, 62.0, 21.6, &device), QStringList{"kurz"});
    EXPECT_TRUE(memoLines(QString(), font, 62.0, 21.6, &device).isEmpty());
}

// The header line is one device pixel high, at 22.2 mm from 25.0 to 187.3 mm.
TEST(ReportRenderer, HeaderLineIsOneDevicePixelOnAnyDevice)
{
    // At 4 px/mm the line spans x 100 to 749 (187.3 × 4 = 749.2 rounds to 749). At 10 px/mm it
    // spans 250 to 1873.
    for (const int dotsPerMm : {4, 10}) {
        QImage image(210 * dotsPerMm, 297 * dotsPerMm, QImage::Format_RGB32);
        image.setDotsPerMeterX(dotsPerMm * 1000);
        image.setDotsPerMeterY(dotsPerMm * 1000);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            drawReportPage(painter, evaluationReportLayout().pages[0], ReportParameters());
        }
        const int x0 = static_cast<int>(std::lround(25.0 * dotsPerMm));
        const int x1 = static_cast<int>(std::lround(187.3 * dotsPerMm));
        int darkRows = 0;
        // Only rows from 21.0 to 23.5 mm are scanned, around the expected 22.2 mm, which is 88.8
        // px at 4 px/mm.
        for (int y = static_cast<int>(21.0 * dotsPerMm); y < static_cast<int>(23.5 * dotsPerMm); ++y) {
            int dark = 0;
            // One pixel at each end is skipped, so partly covered end pixels do not decide the
            // count.
            for (int x = x0 + 1; x < x1 - 1; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
            if (dark > 0) {
                // Any dark row must be dark across its whole inner width.
                EXPECT_EQ(dark, x1 - x0 - 2) << "row " << y;
                EXPECT_NEAR(y, 22.2 * dotsPerMm, 1.0);
                ++darkRows;
            }
        }
        EXPECT_EQ(darkRows, 1) << dotsPerMm << " px/mm";
        // Pixels 2 px beyond either end must stay pure white, so the line does not run past 25.0
        // or 187.3 mm.
        EXPECT_EQ(qGray(image.pixel(x0 - 2, static_cast<int>(22.2 * dotsPerMm))), 255);
        EXPECT_EQ(qGray(image.pixel(x1 + 2, static_cast<int>(22.2 * dotsPerMm))), 255);
    }
}

TEST_F(ReportPdf, ThreeA4PagesWithLabelsAndValuesInPlace)
{
    // Index 8 is cleared to leave one result unset. Its place is then checked to be empty by
    // wordsNear at 140.0/88.6.
    Cache cache = numberedCache();
    cache[8].clear(); // IW4 has no result yet: its place stays blank
    const auto pages = write(buildReportParameters(buttWeld10(), cache));
    ASSERT_EQ(pages.size(), 3u);
    for (const PdfPage& page : pages) {
        EXPECT_NEAR(page.width, 210.0, 0.5);
        EXPECT_NEAR(page.height, 297.0, 0.5);
    }

    struct Expect {
        int page;
        const char* word;
        double left, top;
    };
    // Each entry gives a 1-based page, a word, and the left and top in millimetres where wordAt
    // must find that word.
    const Expect expected[] = {
        {1, "Bewertung", 25.0, 14.0},
        {1, "Stumpfnaht", 64.6, 14.0},
        {1, ",", 99.5, 14.0},
        {1, "B", 149.9, 14.0},
        {1, "Materialdicke", 25.0, 32.8},
        {1, "10,00", 68.4, 32.8},
        {1, "Nahtlänge", 25.8, 43.7},
        {1, "100,00", 68.4, 44.4},
        {1, "Wurzelbreite", 114.3, 43.7},
        {1, "2,00", 154.2, 44.4},
        {1, "12,00", 154.5, 32.8},
        {1, "1.", 18.0, 56.1},
        {1, "100", 18.0, 68.0},
        {1, "R1", 140.0, 68.0},
        {1, "R6", 140.0, 82.0},
        {1, "2025", 18.0, 89.0},
        // Root groove (records 14/15) and undercut (12/13) each beside their own label.
        {1, "5013", 18.0, 116.2},
        {1, "R15", 140.0, 116.6},
        {1, "5011", 18.0, 123.0},
        {1, "R13", 140.0, 122.8},
        {1, "R30", 140.0, 195.0},
        {1, "602", 18.0, 258.4},
        {1, "R35", 140.0, 259.2},
        {2, "2.", 18.0, 11.4},
        {2, "R36", 150.0, 18.2},
        {2, "abhängig", 150.0, 26.8},
        {2, "2013", 18.0, 78.4},
        {2, "R43", 150.2, 78.0},
        {2, "R79", 150.0, 224.6},
        {3, "3.", 18.0, 11.0},
        {3, "R81", 150.0, 21.0},
        {3, "R85", 150.4, 42.0},
        {3, "4.", 18.0, 62.0},
        {3, "Mehrfachunregelmäßigkeit", 18.0, 72.0},
        {3, "R87", 150.0, 72.0},
        {3, "R89", 150.0, 79.0},
    };
    // Pages are 1-based in the table, hence e.page - 1.
    for (const Expect& e : expected)
        EXPECT_NE(wordAt(pages[static_cast<std::size_t>(e.page - 1)], QString::fromUtf8(e.word), e.left, e.top),
                  nullptr)
            << "page " << e.page << ": " << e.word << " at " << e.left << ", " << e.top;

    // The unset line keeps its label and prints nothing in its place.
    EXPECT_TRUE(wordsNear(pages[0], 140.0, 88.6).empty());
}

TEST_F(ReportPdf, LongFieldRunsOnAndLongMemoStopsInsideItsBox)
{
    ReportParameters params = buildReportParameters(buttWeld10(), numberedCache());
    // Seven words in a single field, checked below to stay on the one line at 68.0 mm.
    params.set("IW1", "eins zwei drei vier fuenf sechs sieben");
    // The lower-case key sets the same memo the layout names IW19.
    params.set("iw19", kLongMemo);
    const auto pages = write(params);
    ASSERT_EQ(pages.size(), 3u);
    const PdfPage& p1 = pages[0];

    // The field: one line, nothing cut, running past the right margin.
    double lastRight = 0;
    for (const QString& w : QStringList{"eins", "zwei", "drei", "vier", "fuenf", "sechs", "sieben"}) {
        const auto it = std::find_if(p1.words.begin(), p1.words.end(), [&](const Word& x) { return x.text == w; });
        ASSERT_NE(it, p1.words.end()) << w.toStdString();
        EXPECT_NEAR(it->top, 68.0, kTolerance) << w.toStdString();
        lastRight = std::max(lastRight, it->right);
    }
    // The field is not cut, so its last word ends past 190 mm, beyond the right margin.
    EXPECT_GT(lastRight, 190.0);

    // The memo: box 140.0/195.0, 62.0 x 21.6 mm.
    QStringList printed;
    // The filter takes words inside the memo box, stopping above 219.0 mm so the line below the
    // box is excluded.
    for (const Word& w : p1.words)
        if (w.left >= 140.0 - kTolerance && w.top >= 195.0 - kTolerance && w.top < 219.0) {
            printed << w.text;
            EXPECT_LE(w.right, 140.0 + 62.0 + kTolerance) << w.text.toStdString();
            EXPECT_LE(w.bottom, 195.0 + 21.6 + kTolerance) << w.text.toStdString();
        }
    ASSERT_FALSE(printed.isEmpty());
    // The printed words, joined by single spaces, must be the start of the memo.
    EXPECT_TRUE(kLongMemo.startsWith(printed.join(' ')));
    // Fewer words than the memo's forty shows the text was cut.
    EXPECT_LT(printed.size(), kLongMemo.split(' ').size());
    EXPECT_FALSE(printed.contains("vierzehn"));
    for (const Word& w : p1.words)
        EXPECT_NE(w.text, "vierzehn");
    // The next line below the memo is untouched.
    EXPECT_NE(wordAt(p1, "5213", 18.0, 220.0), nullptr);
    // Exactly one word, "nicht", sits at the next line's value position, so the memo has not
    // spilled into it.
    const auto below = wordsNear(p1, 140.0, 219.6);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0]->text, "nicht");
}

// The parent folder does not exist, so the write must fail with a message and leave no file
// behind.
TEST(ReportPdfFile, UnwritableFileIsReportedAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("missing-folder/report.pdf");
    QString error;
    EXPECT_FALSE(writeReportPdf(file, ReportParameters(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}

// Printing uses the same pages from the paper's corner, only those in the
// chosen range, under the job title.
TEST_F(ReportPdf, PrinterGetsThePagesOfItsRange)
{
    // With range 2–3 only two pages come out. The first printed page must carry page 2's words at
    // their report positions, showing pages are placed from the paper's corner.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath("printed.pdf");
    printer.setOutputFileName(file);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    QString error;
    ASSERT_TRUE(printReport(printer, buildReportParameters(buttWeld10(), numberedCache()), &error))
        << error.toStdString();
    EXPECT_EQ(printer.docName(), "Ausdruck für DIN EN ISO 5817");
    const auto pages = readBack(file);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(wordAt(pages[0], "2.", 18.0, 11.4), nullptr);
    EXPECT_NE(wordAt(pages[0], "R36", 150.0, 18.2), nullptr);
    EXPECT_NE(wordAt(pages[1], "R89", 150.0, 79.0), nullptr);
}
