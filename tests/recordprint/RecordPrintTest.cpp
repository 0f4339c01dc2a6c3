// The printed record read back from its PDF: what every page says, page
// numbers, a long record over several pages with repeated table headers and
// no row split, the overview of many welds, the title of the method, the
// provisional mark of open findings, clean line breaks and the catalogue's
// fingerprint.

#include "recordprint/RecordPrint.h"
#include "recordprint/RecordArchive.h"

#include "FixtureRows.h"
#include "PdfReadBack.h"
#include "archive/ArchivePdf.h"
#include "record/FileStamp.h"
#include "record/RecordFile.h"
#include "record/Verdict.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>

namespace {

using namespace veltrano;
using namespace veltrano::record;
using veltrano::test::PdfPage;
using veltrano::test::readBack;

// Passed as the catalogue fingerprint to every print; the first test finds it again in the page
// text.
const std::string kSha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Unlike the verdict tests, these dimensions carry the false flag. Every weld is a butt weld at
// level C, and only its id and t vary.
Weld weld(const std::string& id, const char* t)
{
    Weld w;
    w.id = id;
    w.seam = SeamType::Butt;
    w.level = QualityLevel::C;
    w.t = {t, false};
    w.l = {"100", false};
    w.b = {"12", false};
    w.bw = {"2", false};
    return w;
}

// The location is free text, which the tests then use as an anchor to find a finding's printed
// line.
Finding finding(int row, const char* value, const std::string& location)
{
    Finding f;
    f.record = row;
    f.value = WrittenNumber{value, false};
    f.location = location;
    return f;
}

// The words of a page in reading order; a no-break space reads as a space.
QString pageText(const PdfPage& page)
{
    // Joining with single spaces erases line and cell boundaries, so an expected phrase may run
    // across table cells or wrapped lines.
    QStringList words;
    for (const auto& w : page.words)
        words << w.text;
    return words.join(QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
}

// The words on the line of the first word that reads anchor, left to right.
QString lineOf(const PdfPage& page, const QString& anchor)
{
    // Only the first word equal to the anchor is used, so anchors must be unique on the page; an
    // unknown anchor gives an empty string.
    const auto at = std::find_if(page.words.begin(), page.words.end(), [&](const auto& w) { return w.text == anchor; });
    if (at == page.words.end())
        return {};
    std::vector<test::Word> line;
    std::copy_if(page.words.begin(), page.words.end(), std::back_inserter(line),
                 [&](const auto& w) { return std::abs(w.top - at->top) < 0.3; });
    std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
    QStringList words;
    for (const auto& w : line)
        words << w.text;
    return words.join(QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
}

// A page line by line, each line's words left to right: what a reader sees
// in a table whose rows stand close together.
QStringList linesOf(const PdfPage& page)
{
    // Words are sorted by line, then left to right within a line. Tops closer than 0.3 count as
    // the same line.
    std::vector<test::Word> words = page.words;
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
        return std::abs(a.top - b.top) < 0.3 ? a.left < b.left : a.top < b.top;
    });
    QStringList lines;
    // top holds the first word of the current line, so each later word is measured against it and
    // a line cannot drift down word by word.
    double top = -1;
    for (const auto& w : words) {
        QString text = w.text;
        text.replace(QChar(0x00A0), QLatin1Char(' '));
        // A word 0.3 or more from the line's first word starts a new line.
        if (lines.isEmpty() || std::abs(w.top - top) >= 0.3) {
            lines << text;
            top = w.top;
        } else {
            lines.back() += QLatin1Char(' ') + text;
        }
    }
    return lines;
}

// The words between two distances from the paper's left edge, line by line.
QString columnText(const PdfPage& page, double left, double right)
{
    PdfPage column;
    // Only a word's left edge decides its column, so a word that starts inside the range belongs
    // to it even if it runs past the right bound.
    std::copy_if(page.words.begin(), page.words.end(), std::back_inserter(column.words),
                 [&](const auto& w) { return w.left >= left && w.left < right; });
    // Lines are joined with spaces, so a word broken at a hyphen reads as "first- rest".
    return linesOf(column).join(QLatin1Char(' '));
}

std::string readAll(const QString& file)
{
    QFile f(file);
    // An unreadable file yields an empty string rather than an error, so the archive reading then
    // sees no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

QString allText(const std::vector<PdfPage>& pages)
{
    QStringList texts;
    for (const auto& p : pages)
        texts << pageText(p);
    return texts.join(QLatin1Char(' '));
}

// Prints a record to a PDF in a temporary folder and reads its pages back as positioned words.
class RecordPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reading back needs pdftotext, so without it the whole fixture is skipped instead of
        // failing.
        if (!test::pdftotextAvailable())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(m_dir.isValid());
    }

    // Every call writes the same file name, so each print replaces the previous one. The record's
    // verdict is computed here from the fixture rows, and an empty recordFile stands for a record
    // never saved.
    std::vector<PdfPage> print(const Record& r, const QString& recordFile = {})
    {
        const QString file = m_dir.filePath(QStringLiteral("record.pdf"));
        QString error;
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function that
        // returns a value; a failed write still reads back whatever is there.
        EXPECT_TRUE(recordprint::writeArchivePdf(
            file, {r, judgeRecord(r, m_rows), m_rows, kSha, recordFile, recordprint::savedForm(r, recordFile)}, &error))
            << error.toStdString();
        return readBack(file);
    }

    FixtureRows m_rows;
    // QTemporaryDir removes its folder with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(RecordPrintTest, OnePageCarriesHeaderFindingsVerdictsOriginAndSignature)
{
    Record r;
    r.inspection.order = "A-4711";
    r.inspection.component = "Träger T3";
    r.inspection.inspector = "R. Weber";
    r.inspection.place = "Halle 2";
    r.inspection.date = "2026-12-10";
    Weld w = weld("N1", "3.3");
    w.findings.push_back(finding(13, "0.35", "Wurzelseite"));
    w.findings.push_back(finding(1, "2", "Decklage"));
    r.welds.push_back(w);
    Weld ok = weld("N2", "10");
    ok.findings.push_back(finding(10, "1", "Mitte"));
    r.welds.push_back(ok);

    // A short record fits on one A4 page, measured in millimetres.
    const auto pages = print(r);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width, 210.0, 0.5);
    EXPECT_NEAR(pages[0].height, 297.0, 0.5);
    const QString text = pageText(pages[0]);
    // The ISO-written date must reappear in day.month.year form. In row 13's line the limit column
    // shows "≤ 0,33 mm" next to the value 0,35, which is why that finding is rejected.
    for (const char* expected :
         {"Prüfprotokoll", "A-4711", "Träger T3", "10.12.2026", "Halle 2", "R. Weber",
          "Ergebnis des Protokolls: zurückgewiesen", "Naht N1", "Naht N2",
          // the findings table: row, reference number, imperfection, value, exact limit, verdict
          "Nr.", "Ordnungsnr.", "Unregelmäßigkeit", "Messwert", "Grenzwert", "Ergebnis",
          "13 5011, 5012 Einbrandkerbe Wurzelseite 0,35 mm ≤ 0,33 mm zurückgewiesen",
          "Messwert 0,35 mm > Grenzwert 0,33 mm", "Ergebnis der Naht N1: zurückgewiesen",
          "Ergebnis der Naht N2: angenommen", "Bestätigung des Prüfers", "Unterschrift", "Seite 1 von 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n in: " << text.toStdString();
    }
    // The program version and the catalogue fingerprint are part of every print, as is the print
    // date, taken as today's date.
    EXPECT_TRUE(text.contains(QStringLiteral("Veltrano %1").arg(recordprint::programVersion())));
    EXPECT_TRUE(text.contains(QString::fromStdString(kSha)));
    EXPECT_TRUE(text.contains(QStringLiteral("gedruckt am %1").arg(QDate::currentDate().toString("dd.MM.yyyy"))));
}

TEST_F(RecordPrintTest, EightWeldsOfTwelveFindingsRunOverPagesWithHeadersRepeatedAndNoRowSplit)
{
    Record r;
    r.inspection.order = "L-8";
    // One catalogue row per finding k, so every weld uses the same twelve rows.
    const int rowsUsed[] = {1, 10, 12, 13, 15, 16, 20, 29, 30, 38, 51, 57};
    for (int i = 1; i <= 8; ++i) {
        Weld w = weld("N" + std::to_string(i), "10");
        for (int k = 1; k <= 12; ++k) {
            // A location long enough to wrap: its first and last word must
            // stand on the same page.
            const std::string tag = std::to_string(i) + "x" + std::to_string(k);
            // The tag i x k is unique per finding, so "Anfang" and "Ende" with the same tag mark
            // the first and last word of one row.
            Finding f = finding(rowsUsed[k - 1], "0.5",
                                "Anfang" + tag + " Wurzelseite bei 120 mm ab Nahtanfang, Lage 3 Ende" + tag);
            f.length = WrittenNumber{"10", false};
            w.findings.push_back(f);
        }
        r.welds.push_back(w);
    }

    const auto pages = print(r);
    // 96 rows with wrapped locations cannot fit on two pages.
    ASSERT_GE(pages.size(), 3u);
    const QString total = QString::number(pages.size());
    // The record is attached as the program saves it, and every page names
    // the SHA-256 of those bytes.
    const archive::ArchiveReading attached = archive::readArchivePdf(readAll(m_dir.filePath("record.pdf")));
    EXPECT_EQ(attached.record.bytes, serializeRecord(r));
    // No record file was passed, so the attachment gets this fixed name.
    EXPECT_EQ(attached.record.fileName, "Pruefprotokoll.vrec");
    const QString recordSha =
        QStringLiteral("Protokolldatei SHA-256: %1").arg(QString::fromStdString(record::sha256Hex(serializeRecord(r))));
    int rowsSeen = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QString text = pageText(pages[p]);
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(total))) << "page " << p + 1;
        EXPECT_TRUE(text.contains(recordSha)) << "page " << p + 1;
        bool hasRows = false;
        // Each word starting with "Anfang" is the first word of one finding row.
        for (const auto& word : pages[p].words) {
            if (!word.text.startsWith(QLatin1String("Anfang")))
                continue;
            hasRows = true;
            ++rowsSeen;
            // mid(6) drops the six letters of "Anfang", leaving the tag, e.g. "3x7".
            const QString tag = word.text.mid(6);
            EXPECT_TRUE(text.contains(QStringLiteral("Ende") + tag)) << "row " << tag.toStdString() << " split";
            // Below 280 mm lies the footer, where no row may reach.
            EXPECT_LT(word.bottom, 280.0) << "row in the footer";
        }
        if (hasRows) {
            // Every page with findings shows the table's header.
            EXPECT_TRUE(text.contains(QStringLiteral("Ordnungsnr. Unregelmäßigkeit Ort Messwert Grenzwert Ergebnis")))
                << "page " << p + 1;
        }
        // Pages after the first open with a running title that names the order.
        if (p > 0) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Prüfprotokoll – Auftrag L-8"))) << text.toStdString();
        }
    }
    // Every row was found: 8 welds × 12 findings = 96.
    EXPECT_EQ(rowsSeen, 96);
    // The signature fields come after all the findings, on the last page.
    EXPECT_TRUE(pageText(pages.back()).contains(QStringLiteral("Unterschrift")));
}

TEST_F(RecordPrintTest, RecordWithoutWeldsOrFindingsStillPrintsItsVerdictAndSignatureFields)
{
    Record r;
    const auto empty = print(r);
    ASSERT_EQ(empty.size(), 1u);
    const QString text = pageText(empty[0]);
    // An empty record still states its verdict, open, with the reason that no weld was recorded.
    EXPECT_TRUE(text.contains(QStringLiteral("Ergebnis des Protokolls: offen keine Naht erfasst")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Unterschrift")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von 1")));

    r.welds.push_back(weld("N1", "10"));
    const QString one = pageText(print(r).at(0));
    // The weld heading gives seam type, level and t.
    EXPECT_TRUE(one.contains(QStringLiteral("Naht N1 Stumpfnaht, Bewertungsgruppe C, t = 10 mm"))) << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("keine Befunde Ergebnis der Naht N1: angenommen")));
    // With no findings the findings table and its header are left out entirely.
    EXPECT_FALSE(one.contains(QStringLiteral("Messwert")));
}

TEST_F(RecordPrintTest, LimitIsPrintedWithItsDirection)
{
    Record r;
    Weld w = weld("N1", "3.3");
    w.findings.push_back(finding(13, "0.33", "Wurzelseite")); // a maximum
    w.findings.push_back(finding(20, "120", "Decklage"));     // an angle: a minimum
    w.findings.push_back(finding(1, "2", "Mitte"));           // a verdict text: no direction
    r.welds.push_back(w);
    const PdfPage page = print(r).at(0);
    const struct {
        const char* location;
        const char* line;
    } rows[] = {{"Wurzelseite", "13 5011, 5012 Einbrandkerbe Wurzelseite 0,33 mm ≤ 0,33 mm angenommen"},
                {"Decklage", "20 505 Schroffer Nahtübergang Decklage 120° ≥ 110° angenommen"},
                {"Mitte", "1 100 Riss Mitte 2 nicht zulässig zurückgewiesen"}};
    for (const auto& row : rows) {
        // Each location appears once on the page, so it finds its own finding's line.
        const QString line = lineOf(page, QString::fromUtf8(row.location));
        EXPECT_EQ(line.toStdString(), row.line);
    }
}

TEST_F(RecordPrintTest, FindingsWithoutValueOrRowPrintADash)
{
    // A crack is printed without a measured value, never as "0"; a numeric
    // row without one and a finding without its row are open.
    Record r;
    Weld w = weld("N1", "3.3");
    // The helper always sets a value, so it is reset afterwards to leave the finding without one.
    Finding crack = finding(1, "0", "Mitte");
    crack.value.reset();
    Finding unmeasured = finding(13, "0", "Wurzelseite");
    unmeasured.value.reset();
    // No row and no value: only the location is set.
    Finding unchosen;
    unchosen.location = "Decklage";
    w.findings = {crack, unmeasured, unchosen};
    r.welds.push_back(w);
    const PdfPage page = print(r).at(0);
    // A missing value prints a dash, never 0, while the verdict text and the verdict still appear.
    EXPECT_EQ(lineOf(page, QStringLiteral("Mitte")).toStdString(), "1 100 Riss Mitte – nicht zulässig zurückgewiesen");
    EXPECT_EQ(lineOf(page, QStringLiteral("Wurzelseite")).toStdString(),
              "13 5011, 5012 Einbrandkerbe Wurzelseite – ≤ 0,33 mm offen");
    // A finding without a row shows one dash for the row columns and another for the value, and
    // has no limit at all.
    EXPECT_EQ(lineOf(page, QStringLiteral("Decklage")).toStdString(), "– Decklage – offen");
    const QString text = pageText(page);
    EXPECT_TRUE(text.contains(QStringLiteral("Messwert angeben"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Katalogzeile wählen"))) << text.toStdString();
}

TEST_F(RecordPrintTest, TitleNamesTheRecordsMethod)
{
    // Both "VT" and the lower-case, padded " vt 2 " give the visual-inspection title. Any other
    // method is named after "Prüfverfahren:", and none at all reads "nicht angegeben".
    const struct {
        std::optional<std::string> method;
        const char* title; // the words the first page starts with
    } cases[] = {
        {"VT", "Prüfprotokoll Sichtprüfung von Schweißnähten nach DIN EN ISO 5817 Ergebnis"},
        {" vt 2 ", "Prüfprotokoll Sichtprüfung von Schweißnähten nach DIN EN ISO 5817 Ergebnis"},
        {"RT", "Prüfprotokoll nach DIN EN ISO 5817 Prüfverfahren: RT Ergebnis"},
        {"UT (phased array)", "Prüfprotokoll nach DIN EN ISO 5817 Prüfverfahren: UT (phased array) Ergebnis"},
        {std::nullopt, "Prüfprotokoll nach DIN EN ISO 5817 Prüfverfahren: nicht angegeben Ergebnis"},
    };
    for (const auto& c : cases) {
        Record r;
        r.inspection.method = c.method;
        const QString text = pageText(print(r).at(0));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.title))) << c.title << "\n in: " << text.toStdString();
        // "Sichtprüfung" must appear exactly as often as in the expected title: once for VT and
        // never otherwise, so the method is not repeated elsewhere on the page.
        EXPECT_EQ(text.count(QStringLiteral("Sichtprüfung")),
                  QString::fromUtf8(c.title).count(QStringLiteral("Sichtprüfung")))
            << text.toStdString();
    }
}

TEST_F(RecordPrintTest, TwoHundredWeldsAreSummedUpFirstWithTheOverviewHeaderOnEveryPageOfIt)
{
    Record r;
    for (int i = 1; i <= 200; ++i) {
        // "S%03d" gives four characters plus the terminator, e.g. "S200", which fits eight bytes.
        char id[8];
        std::snprintf(id, sizeof id, "S%03d", i);
        Weld w = weld(id, "10");
        // Seven welders in turn: weld 17 gets W3 and weld 42 gets W0, as the expected overview
        // lines show.
        w.welder = "W" + std::to_string(i % 7);
        if (i == 17)
            w.findings.push_back(finding(13, "2", "Mitte")); // rejected
        // Weld 42 has one open and one accepted finding, so its overview line reads "2 (1 offen)
        // offen".
        if (i == 42) {
            w.level = QualityLevel::D;
            w.findings.push_back(finding(29, "1", "Ende")); // awaits the inspector
            w.findings.push_back(finding(10, "1", "Ende"));
        }
        r.welds.push_back(w);
    }
    const auto pages = print(r);
    const QString header = QStringLiteral("Naht Nahtart Gruppe Maße in mm Schweißer Befunde Ergebnis");

    // The overview stands on the first pages, every weld once on a line of
    // its own with its verdict, in the record's order, before any details.
    static const QRegularExpression weldLine(
        QStringLiteral("^S\\d{3} Stumpfnaht [CD] t 10, l 100, b 12, bw 2 W\\d \\d( \\(1 offen\\))? "
                       "(angenommen|zurückgewiesen|offen)$"));
    QStringList order;
    std::size_t overviewPages = 0;
    for (const auto& page : pages) {
        const QStringList lines = linesOf(page);
        // The overview pages must come first and in one run; the first page without the header
        // ends it.
        if (!lines.contains(header))
            break;
        ++overviewPages;
        // "Ordnungsnr." heads the findings table, so it marks detail pages.
        EXPECT_FALSE(pageText(page).contains(QStringLiteral("Ordnungsnr."))) << "details among the overview";
        for (const QString& line : lines) {
            // Only lines starting with S and a digit are weld lines; the header and titles are
            // skipped.
            if (!line.startsWith(QLatin1Char('S')) || !line.at(1).isDigit())
                continue;
            EXPECT_TRUE(weldLine.match(line).hasMatch()) << line.toStdString();
            order << line.left(4);
        }
    }
    ASSERT_GE(overviewPages, 1u) << pageText(pages[0]).toStdString();
    EXPECT_LE(overviewPages, 3u) << "the overview of 200 welds takes at most three pages";
    ASSERT_EQ(order.size(), 200);
    EXPECT_EQ(order.front(), QStringLiteral("S001"));
    EXPECT_EQ(order.back(), QStringLiteral("S200"));
    // Zero-padded ids sort as text in numeric order. removeDuplicates returning 0 means each weld
    // appears once.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(order.removeDuplicates(), 0);

    QStringList overview;
    for (std::size_t p = 0; p < overviewPages; ++p)
        overview += linesOf(pages[p]);
    QStringList all = overview;
    for (std::size_t p = overviewPages; p < pages.size(); ++p)
        all += linesOf(pages[p]);
    const auto lastInOverview =
        std::find_if(all.begin(), all.end(), [](const QString& l) { return l.startsWith("S200 "); });
    // The last overview line must come before the first detail heading in the lines of all pages.
    // A missing heading gives indexOf -1, which fails this check too.
    EXPECT_LT(lastInOverview - all.begin(), all.indexOf(QStringLiteral("Naht S001")))
        << "details before the overview ends";
    EXPECT_TRUE(overview.contains(QStringLiteral("S017 Stumpfnaht C t 10, l 100, b 12, bw 2 W3 1 zurückgewiesen")));
    EXPECT_TRUE(overview.contains(QStringLiteral("S042 Stumpfnaht D t 10, l 100, b 12, bw 2 W0 2 (1 offen) offen")));
    // Later overview pages carry a continuation heading.
    EXPECT_TRUE(overview.contains(QStringLiteral("Übersicht der Nähte (Fortsetzung)")));

    // A single weld needs no overview.
    r.welds.resize(1);
    EXPECT_FALSE(allText(print(r)).contains(header));
}

TEST_F(RecordPrintTest, OpenFindingsMarkEveryPageAsProvisional)
{
    Record r;
    r.inspection.order = "V-1";
    // Level D welds, each with twelve findings on row 10, all of them accepted.
    for (int i = 1; i <= 4; ++i) {
        Weld w = weld("N" + std::to_string(i), "10");
        w.level = QualityLevel::D;
        for (int k = 0; k < 12; ++k)
            w.findings.push_back(finding(10, "1", "Stelle " + std::to_string(k)));
        r.welds.push_back(w);
    }
    // Rows 29 and 30 at level D wait for the inspector, giving two open findings on different
    // welds and pages.
    r.welds[1].findings[3] = finding(29, "1", "offen 1");
    r.welds[3].findings[7] = finding(30, "1", "offen 2");

    const auto pages = print(r);
    ASSERT_GE(pages.size(), 2u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QString text = pageText(pages[p]);
        EXPECT_TRUE(text.contains(QStringLiteral("Ergebnis des Protokolls: offen"))) << "page " << p + 1;
        // Every page, not only the first, carries both the record's open verdict and the count of
        // open findings.
        EXPECT_TRUE(text.contains(QStringLiteral("vorläufig – 2 Befunde offen"))) << "page " << p + 1;
    }

    // With one open finding left the count reads in the singular; with none the provisional mark
    // disappears.
    r.welds[3].findings[7] = finding(10, "1", "geschlossen");
    const auto one = print(r);
    EXPECT_TRUE(allText(one).contains(QStringLiteral("vorläufig – 1 Befund offen")));
    r.welds[1].findings[3] = finding(10, "1", "geschlossen");
    EXPECT_FALSE(allText(print(r)).contains(QStringLiteral("vorläufig")));
}

TEST_F(RecordPrintTest, WordsBreakOnlyWithAHyphenAndNumbersKeepTheirUnits)
{
    const QString longWord = QStringLiteral("Nahtübergangsbereichsmitte");
    Record r;
    // The component name is long as well, so the header has to wrap a long word too.
    r.inspection.component = "Querträgeranschlussblech";
    Weld w = weld("N1", "10");
    w.level = QualityLevel::D;
    // The value is written with a comma, and the flag is set to true after the helper set it
    // false.
    Finding f = finding(29, "1,25", longWord.toStdString() + " Wurzel-/Decklage");
    f.value->quoted = true;
    f.length = WrittenNumber{"20", false};
    w.findings.push_back(f);
    Finding g = finding(13, "0.5", "Seite");
    g.length = WrittenNumber{"120", false};
    w.findings.push_back(g);
    r.welds.push_back(w);
    const auto pages = print(r);
    ASSERT_EQ(pages.size(), 1u);
    const PdfPage& page = pages[0];
    // The columns "Ort" (89 to 119 mm) and "Messwert" (119 to 137 mm), line by line.
    const QString location = columnText(page, 89.0, 119.0);
    const QString measured = columnText(page, 119.0, 137.0);

    // A precondition: if the whole word ever fits in the column, the hyphen checks below test
    // nothing.
    EXPECT_FALSE(location.contains(longWord)) << "the word fits its column; the test needs it broken";
    QString joined = location;
    // Removing "- " joins the pieces a hyphenated break left apart. Only if the pieces then form
    // the word again was it broken with a hyphen.
    joined.remove(QStringLiteral("- "));
    EXPECT_TRUE(joined.contains(longWord)) << "broken without a hyphen: " << location.toStdString();
    // An existing hyphen may serve as the break, but no second hyphen is added to it.
    EXPECT_TRUE(location.contains(QStringLiteral("Wurzel-/ Decklage")) ||
                location.contains(QStringLiteral("Wurzel-/Decklage")))
        << "an existing hyphen is a break of its own: " << location.toStdString();
    // The measured column carries the length below the value, the length with its unit.
    EXPECT_TRUE(measured.contains(QStringLiteral("Messwert 1,25 Länge 20 mm"))) << measured.toStdString();

    // A unit stands on the line of its number, never alone at a line's start.
    int units = 0;
    for (const auto& word : page.words) {
        const QString& u = word.text;
        // A number joined to its unit by a no-break space reads back as one word and counts as
        // kept together.
        if (u.endsWith(QStringLiteral("mm")) && u.contains(QChar(0x00A0))) {
            ++units; // read back as one word with its number
            continue;
        }
        if (u != QStringLiteral("mm") && u != QStringLiteral("mm²"))
            continue;
        ++units;
        // A unit counts as kept if a word on the same line ends less than 1.5 mm to its left with
        // a digit.
        const bool afterItsNumber = std::any_of(page.words.begin(), page.words.end(), [&](const auto& n) {
            return std::abs(n.top - word.top) < 0.3 && n.right <= word.left && word.left - n.right < 1.5 &&
                   n.text.back().isDigit();
        });
        EXPECT_TRUE(afterItsNumber) << "a unit apart from its number at " << word.left << ", " << word.top;
    }
    // At least six units have to be seen, so the check cannot pass on a page without any.
    EXPECT_GE(units, 6);
}

TEST_F(RecordPrintTest, PreviewAndPdfPrintTheRecordsFileNameAndNoFolder)
{
    Record r;
    r.welds.push_back(weld("N1", "10"));
    // The path has a folder and a file name, and only the name may be printed.
    const QString path = m_dir.filePath(QStringLiteral("auftraege/A-4711.vrec"));

    const QString pdf = allText(print(r, path));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Datei: A-4711.vrec"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("auftraege"))) << pdf.toStdString();

    // The preview's pages are laid out from the same data: the same words.
    recordprint::RecordPrintInfo info;
    // The preview takes the same info a print gets, and its pages hold the texts to be drawn.
    info.programVersion = recordprint::programVersion();
    info.catalogueSha256 = QString::fromStdString(kSha);
    info.printed = QDateTime::currentDateTime();
    // The full path goes in, and the layout shows only its file name.
    info.fileName = path;
    QStringList preview;
    for (const auto& page : recordprint::layoutRecord(r, judgeRecord(r, m_rows), m_rows, info))
        for (const auto& t : page.texts)
            preview << t.text;
    const QString previewText = preview.join(QLatin1Char(' '));
    EXPECT_TRUE(previewText.contains(QStringLiteral("A-4711.vrec")));
    EXPECT_FALSE(previewText.contains(QStringLiteral("auftraege"))) << previewText.toStdString();

    // A record never saved has no file line at all.
    EXPECT_FALSE(allText(print(r)).contains(QStringLiteral("Datei:")));
}

// A plain test without the fixture: nothing is read back, so pdftotext is not needed.
TEST(RecordPrintFile, UnwritableFileIsRefusedWithItsName)
{
    FixtureRows rows;
    Record r;
    QString error;
    const QString file = QStringLiteral("/nonexistent-folder/record.pdf");
    EXPECT_FALSE(recordprint::writeArchivePdf(
        file, {r, judgeRecord(r, rows), rows, kSha, {}, recordprint::savedForm(r, {})}, &error));
    // The error message names the file it could not write.
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
}

} // namespace
