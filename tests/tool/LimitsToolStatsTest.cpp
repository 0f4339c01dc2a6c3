// veltrano-limits --stats: the figures of a folder of records in JSON, CSV
// and as a table, the filters, the report as PDF and the exit statuses.
#include "../stats/StatsRecords.h"
#include "ToolRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using veltrano::test::runTool;
using veltrano::test::ToolRun;

namespace {

// Fixture: each test gets a fresh temporary folder of records written by writeStatsRecords. Every
// figure asserted below is worked out from exactly those records.
class LimitsToolStats : public ::testing::Test {
protected:
    // Runs before each test body, so every test starts from the same set of records.
    void SetUp() override { veltrano::test::writeStatsRecords(m_dir.path().toStdString()); }
    // Builds the path the tool is expected to report for a file. The tool must name files in the
    // same form as the temporary folder's path.
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // Runs the tool with --format json appended and parses standard output. A non-zero status is
    // recorded with the tool's stderr, but the test goes on. Output that is not a JSON object
    // yields an empty object, so the later checks fail on default values.
    QJsonObject json(QStringList args)
    {
        // args is a copy, so the caller's list is left unchanged.
        args << "--format"
             << "json";
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
    }
    QTemporaryDir m_dir;
};

// The folder holds an unreadable file, a duplicate of a.vrec and an undated record in a subfolder.
// Only three records are counted, and each of the other files is listed under its own key.
TEST_F(LimitsToolStats, JsonHoldsTheFiguresWorkedOutByHand)
{
    const QJsonObject doc = json({"--stats", m_dir.path()});
    EXPECT_EQ(doc.value("records").toInt(), 3);
    EXPECT_EQ(doc.value("skipped").toArray().at(0).toObject().value("file").toString(), path("broken.vrec"));
    EXPECT_FALSE(doc.value("skipped").toArray().at(0).toObject().value("reason").toString().isEmpty());
    EXPECT_EQ(doc.value("duplicates").toArray().at(0).toObject().value("same_as").toString(), path("a.vrec"));
    EXPECT_EQ(doc.value("undated").toArray().at(0).toString(), path("sub/c.vrec"));

    // Rates are percentages printed as text with one decimal. 4 of 6 welds is 66.67, shown as
    // "66.7". 300.5 of 775.5 mm is 38.749, shown as "38.7".
    const QJsonObject total = doc.value("total").toObject();
    EXPECT_EQ(total.value("welds").toInt(), 6);
    EXPECT_EQ(total.value("length_mm").toString(), "775.5");
    EXPECT_EQ(total.value("rejected_welds").toInt(), 4);
    EXPECT_EQ(total.value("rejected_length_mm").toString(), "300.5");
    EXPECT_EQ(total.value("rate_welds").toString(), "66.7");
    EXPECT_EQ(total.value("rate_length").toString(), "38.7");
    EXPECT_EQ(total.value("open_welds").toInt(), 1);

    const QJsonArray welders = doc.value("by_welder").toArray();
    ASSERT_EQ(welders.size(), 3);
    // The group without a welder name is expected first. Its rate is null rather than 0 because
    // none of its welds was judged.
    EXPECT_EQ(welders.at(0).toObject().value("welder").toString(), "(ohne Angabe)");
    EXPECT_TRUE(welders.at(0).toObject().value("rate_welds").isNull()); // nothing judged
    EXPECT_EQ(welders.at(2).toObject().value("welder").toString(), "Schulz");
    // 6.25 is exact in binary and is shown as "6.3", so halves are rounded up and not to the even
    // digit.
    EXPECT_EQ(welders.at(2).toObject().value("rate_length").toString(), "6.3"); // 6.25 exactly
    EXPECT_EQ(doc.value("by_process").toArray().at(1).toObject().value("rate_length").toString(), "71.5");
    EXPECT_EQ(doc.value("by_level").toArray().at(1).toObject().value("level").toString(), "D");

    // The real catalogue's rows, in Pareto order.
    const QJsonArray rows = doc.value("rows").toArray();
    // Catalogue rows ordered by rejected findings, most first. The running share is shown with one
    // decimal, and the last two entries both read 100.0.
    ASSERT_EQ(rows.size(), 4);
    const int order[] = {1, 13, 20, 10};
    const char* cumulative[] = {"60.0", "80.0", "100.0", "100.0"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows.at(i).toObject().value("record").toInt(), order[i]);
        EXPECT_EQ(rows.at(i).toObject().value("cumulative_percent").toString(), cumulative[i]);
    }
    // "record" is the catalogue record, while "number" and "name" are the texts of that catalogue
    // row.
    EXPECT_EQ(rows.at(0).toObject().value("number").toString(), "100");
    EXPECT_EQ(rows.at(0).toObject().value("name").toString(), "Riss");
}

// With the period filter only one record remains, and --level D keeps a single weld.
TEST_F(LimitsToolStats, FiltersCsvAndTable)
{
    const QJsonObject from = json({"--stats", m_dir.path(), "--from", "2026-04-01", "--to", "2026-12-31"});
    EXPECT_EQ(from.value("records").toInt(), 1);
    EXPECT_EQ(from.value("total").toObject().value("rate_length").toString(), "21.1");
    EXPECT_EQ(json({"--stats", m_dir.path(), "--level", "D"}).value("total").toObject().value("welds").toInt(), 1);

    // Two files are named instead of the folder, so only those records count. In the CSV, a length
    // with no fraction is written as "100", while rates always carry one decimal; 175.5 of 650.5
    // mm gives 26.98, shown as "27.0".
    const ToolRun csv = runTool({"--stats", path("a.vrec"), path("b.vrec"), "--format", "csv", "--group", "level"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "level,welds,length_mm,rejected_welds,rejected_length_mm,rate_welds,rate_length,open_welds\n"
                       "C,4,650.5,2,175.5,50.0,27.0,1\n"
                       "D,1,100,1,100,100.0,100.0,0\n");

    // The table writes the numbers with the separator asked for, and names
    // the files that are not in the figures.
    const ToolRun table = runTool({"--stats", m_dir.path(), "--decimal-separator", ","});
    ASSERT_EQ(table.status, 0) << table.err;
    // The table pads its columns with spaces, so this exact string depends on the column widths.
    // The comma replaces the dot in both lengths and rates.
    EXPECT_NE(table.out.find("Meier              4     375,5           3                275,5           75,0"),
              std::string::npos)
        << table.out;
    EXPECT_NE(table.out.find("broken.vrec"), std::string::npos);
    EXPECT_NE(table.out.find("Ohne Pr\u00FCfdatum: "), std::string::npos);
    // Under a date filter a record without a date is left out, and its note says so.
    const ToolRun dated = runTool({"--stats", m_dir.path(), "--from", "2026-01-01", "--format", "table"});
    EXPECT_NE(dated.out.find("Ohne Pr\u00FCfdatum (nicht in den Zahlen): "), std::string::npos) << dated.out;
    // With CSV they go to standard error.
    EXPECT_NE(runTool({"--stats", m_dir.path(), "--format", "csv"}).err.find("broken.vrec"), std::string::npos);
}

// With only --pdf, standard output stays empty. The MediaBox width starts with 842 points, A4's
// long side of 297 mm (297 / 25.4 × 72 ≈ 841.9), so the page is landscape.
TEST_F(LimitsToolStats, ReportAsPdf)
{
    const QString pdf = path("auswertung.pdf");
    const ToolRun r = runTool({"--stats", m_dir.path(), "--pdf", pdf});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty()); // the listing only with --format
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    EXPECT_TRUE(content.contains("/MediaBox [0 0 842.")) << "A4 landscape: 297 mm wide";

    // A PDF over one of the records read is refused, and nothing is written.
    const ToolRun over = runTool({"--stats", m_dir.path(), "--pdf", path("a.vrec")});
    // Naming an input record as the output gives status 2. a.vrec still starts with "{", so it was
    // not overwritten.
    EXPECT_EQ(over.status, 2) << over.err;
    QFile record(path("a.vrec"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().startsWith("{"));
}

// Placeholders stand for paths that are known only at run time, inside the fixture's folder. Among
// the cases: 30 February is refused, --from after --to is refused, --group without CSV is refused,
// tsv is not a --stats format, and --from without --stats is refused. An empty period still gives
// status 0.
TEST_F(LimitsToolStats, ExitStatuses)
{
    struct Case {
        QStringList args;
        int status;
    } cases[] = {
        {{"--stats", "BROKEN"}, 5},                      // nothing could be read
        {{"--stats", "MISSING"}, 5},                     //
        {{"--stats", "DIR", "--from", "2026-02-30"}, 2}, // no such day
        {{"--stats", "DIR", "--from", "2026-05-01", "--to", "2026-04-01"}, 2},
        {{"--stats", "DIR", "--group", "row"}, 2}, // --group chooses a CSV table
        {{"--stats", "DIR", "--format", "csv", "--group", "day"}, 2},
        {{"--stats", "DIR", "--format", "tsv"}, 2},
        {{"--stats", "DIR", "--t", "10"}, 2}, // no weld options
        {{"--seam", "butt", "--level", "C", "--t", "10", "--l", "100", "--b", "12", "--bw", "2", "--from",
          "2026-01-01"},
         2},
        {{"--stats", "DIR", "--from", "2027-01-01"}, 0}, // read, but nothing in the period
    };
    // The reference is non-const because replaceInStrings changes each case's arguments in place.
    for (Case& c : cases) {
        c.args.replaceInStrings("BROKEN", path("broken.vrec"));
        c.args.replaceInStrings("MISSING", path("fehlt"));
        c.args.replaceInStrings("DIR", m_dir.path());
        const ToolRun r = runTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << "\n" << r.err;
    }
}

} // namespace
