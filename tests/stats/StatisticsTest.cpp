// The figures of many records, worked out by hand on the records of
// StatsRecords.h and on the shares where rounding decides.
#include "stats/Statistics.h"
#include "../record/FixtureRows.h"
#include "StatsRecords.h"
#include "stats/StatsText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using namespace veltrano;
using namespace veltrano::stats;

namespace {

// Each test gets its own folder under the system's temporary directory, written with the records
// of StatsRecords.h and removed again in TearDown, so one test's reading never sees another test's
// files.
class StatsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number in the name keeps folders of separate runs from sharing a name, as far
        // as the device's numbers differ.
        m_dir = fs::temp_directory_path() / ("veltrano-stats-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
        // Besides the three records this writes sub/copy.vrec, broken.vrec, notes.txt and the
        // directory link sub/loop, whose creation error is swallowed.
        test::writeStatsRecords(m_dir);
    }
    // std::filesystem::remove_all removes the link sub/loop itself without following it, so the
    // folder is deleted once.
    void TearDown() override { fs::remove_all(m_dir); }

    // With no inputs given, the fixture's folder is read; m_rows is handed to every summary as its
    // catalogue rows.
    Summary run(const Filter& filter = {}, std::vector<fs::path> inputs = {})
    {
        if (inputs.empty())
            inputs = {m_dir};
        return summarize(inputs, filter, m_rows);
    }

    fs::path m_dir;
    FixtureRows m_rows;
};

// The expected figures of one tally, with lengths and rates as text, so each check also covers the
// rounding of lengthText and percentText; an empty rate means nothing was judged.
struct Expected {
    std::string name;
    std::int64_t welds, rejected, open;
    std::string length, rejectedLength, rateWelds, rateLength;
};

void expectTally(const Tally& t, const Expected& e)
{
    // Names the group in any failure below, as one test checks several tallies.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(t.welds, e.welds);
    EXPECT_EQ(t.rejectedWelds, e.rejected);
    EXPECT_EQ(t.openWelds, e.open);
    EXPECT_EQ(lengthText(t.lengthHundredths), e.length);
    EXPECT_EQ(lengthText(t.rejectedLengthHundredths), e.rejectedLength);
    EXPECT_EQ(percentText(t.rateWelds()), e.rateWelds);
    EXPECT_EQ(percentText(t.rateLength()), e.rateLength);
}

void expectGroups(const std::vector<Group>& groups, const std::vector<Expected>& expected)
{
    // ASSERT rather than EXPECT: with a different count the loop would index past the end of
    // expected.
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].name, expected[i].name);
        expectTally(groups[i].tally, expected[i]);
    }
}

// percentTenths rounds half up in whole tenths: 1/16 is 62.5 tenths, rounded up to 63 and shown as
// "6.3". For 30050/77550 the exact value is 387.49 tenths, giving 38.7; rounding first to
// hundredths (38.75) and then to tenths would give 38.8.
TEST(StatsNumbers, SharesAreRoundedHalfUpInIntegers)
{
    struct Case {
        std::int64_t part, whole;
        std::string text;
    } cases[] = {
        {1, 16, "6.3"},         // 6.25 exactly: up
        {3, 16, "18.8"},        // 18.75
        {1, 8, "12.5"},         // exact
        {2, 3, "66.7"},         // 66.66…
        {1, 3, "33.3"},         // 33.33…
        {1, 2000, "0.1"},       // 0.05 exactly: up
        {1, 2001, "0.0"},       // just below 0.05
        {0, 5, "0.0"},          //
        {5, 5, "100.0"},        //
        {30050, 77550, "38.7"}, // 38.749…: the hundredths do not round twice
        {1, 0, ""},             // nothing judged: no rate
    };
    for (const Case& c : cases)
        EXPECT_EQ(percentText(percentTenths(c.part, c.whole)), c.text) << c.part << "/" << c.whole;
    // The second argument sets the decimal separator, used for the German texts of the window.
    EXPECT_EQ(percentText(percentTenths(1, 16), ","), "6,3");

    // lengthText takes hundredths of a millimetre and drops trailing zeros: 77550 gives "775.5",
    // 10000 gives "100".
    EXPECT_EQ(lengthText(77550), "775.5");
    EXPECT_EQ(lengthText(10000), "100");
    EXPECT_EQ(lengthText(1), "0.01");
    EXPECT_EQ(lengthText(12345, ","), "123,45");
}

TEST_F(StatsFolder, FiguresOfAllRecords)
{
    // Three records read (a, b, c): copy.vrec has a's bytes and is listed as a duplicate of
    // a.vrec, broken.vrec is skipped with a reason naming its first line, notes.txt is not a
    // record file, and c has no date.
    const Summary s = run();
    EXPECT_EQ(s.read, 3u);
    EXPECT_EQ(s.records, 3u);
    ASSERT_EQ(s.skipped.size(), 1u);
    EXPECT_EQ(s.skipped[0].file, (m_dir / "broken.vrec").string());
    EXPECT_NE(s.skipped[0].reason.find("Zeile 1"), std::string::npos) << s.skipped[0].reason;
    ASSERT_EQ(s.duplicates.size(), 1u);
    EXPECT_EQ(s.duplicates[0].file, (m_dir / "sub" / "copy.vrec").string());
    EXPECT_EQ(s.duplicates[0].sameAs, (m_dir / "a.vrec").string());
    EXPECT_EQ(s.undated, std::vector<std::string>{(m_dir / "sub" / "c.vrec").string()});

    // Judged welds leave out the open B2: 6 of 7. Rejected are A2, A3, B3 and C1, 150.5 + 25 + 100
    // + 25 = 300.5 mm; 300.5 / 775.5 is 38.749 %, shown as 38.7.
    expectTally(s.total, {"total", 6, 4, 1, "775.5", "300.5", "66.7", "38.7"});
    // The welder group without a name holds only the open B2: nothing judged, so both rates are
    // empty.
    expectGroups(s.byWelder, {{kNotGiven, 0, 0, 1, "0", "0", "", ""},
                              {"Meier", 4, 3, 0, "375.5", "275.5", "75.0", "73.4"},
                              {"Schulz", 2, 1, 0, "400", "25", "50.0", "6.3"}});
    // Process 135 holds A1, A2, B3 judged and B2 open: 350.5 mm judged, 250.5 mm rejected, 71.47 %
    // shown as 71.5.
    expectGroups(s.byProcess, {{"111", 2, 1, 0, "400", "25", "50.0", "6.3"},
                               {"135", 3, 2, 1, "350.5", "250.5", "66.7", "71.5"},
                               {"141", 1, 1, 0, "25", "25", "100.0", "100.0"}});
    expectGroups(s.byLevel,
                 {{"C", 5, 3, 1, "675.5", "200.5", "60.0", "29.7"}, {"D", 1, 1, 0, "100", "100", "100.0", "100.0"}});

    struct Row {
        int record;
        std::int64_t findings, rejected;
        std::string cumulative;
    };
    // Rows ordered by rejected findings: row 1 has 3 (A3, B3, C1); 13 and 20 have one each, 13
    // ahead; 10 has none. The cumulative share is taken of the 5 rejected findings: 3, 4, 5 and 5
    // give 60, 80, 100 and 100 %.
    const std::vector<Row> pareto = {{1, 3, 3, "60.0"}, {13, 4, 1, "80.0"}, {20, 1, 1, "100.0"}, {10, 1, 0, "100.0"}};
    ASSERT_EQ(s.rows.size(), pareto.size());
    for (std::size_t i = 0; i < pareto.size(); ++i) {
        EXPECT_EQ(s.rows[i].record, pareto[i].record) << i;
        EXPECT_EQ(s.rows[i].findings, pareto[i].findings) << i;
        EXPECT_EQ(s.rows[i].rejected, pareto[i].rejected) << i;
        EXPECT_EQ(percentText(s.rows[i].cumulativeTenths), pareto[i].cumulative) << i;
    }
    EXPECT_EQ(s.rows[0].name, "Riss");
    // Row 13 carries two reference numbers joined with ", ", which the CSV further down has to
    // quote.
    EXPECT_EQ(s.rows[1].reference, "5011, 5012");

    // The welds behind the figures: every counted weld once, with its record.
    ASSERT_EQ(s.welds.size(), 7u);
    // The welds stand in the order a, b, c: index 4 is B2, 3 is B1, 2 is A3 and 6 is C1. B1's date
    // is the timestamp of b.vrec cut to the day.
    EXPECT_EQ(s.welds[4].id, "B2");
    EXPECT_EQ(s.welds[4].welder, kNotGiven);
    EXPECT_EQ(s.welds[4].verdict, record::Verdict::Open);
    EXPECT_EQ(s.welds[3].date, "2026-04-15");
    EXPECT_EQ(s.welds[6].file, (m_dir / "sub" / "c.vrec").string());
    EXPECT_EQ(s.welds[6].rejectedRows, (std::vector<int>{1, 20}));
    EXPECT_EQ(s.welds[2].rows, (std::vector<int>{1, 13}));
    EXPECT_EQ(s.welds[2].rejectedRows, std::vector<int>{1});
}

// Each case reads the whole folder again with one filter: a is dated 2026-03-01, b 2026-04-15, c
// has no date. From 2026-04-01 only b is left: B1 and B3 judged, 475 mm, 100 mm rejected, 21.05 %
// shown as 21.1.
TEST_F(StatsFolder, FiltersByDateAndLevel)
{
    struct Case {
        Filter filter;
        std::size_t records, outside;
        Expected total;
    } cases[] = {
        // b alone; c has no date and is left out, a is dated before.
        {{"2026-04-01", std::nullopt, std::nullopt}, 1, 1, {"from", 2, 1, 1, "475", "100", "50.0", "21.1"}},
        // Both ends count: a on its own date.
        {{std::nullopt, "2026-03-01", std::nullopt}, 1, 1, {"to", 3, 2, 0, "275.5", "175.5", "66.7", "63.7"}},
        {{"2026-03-01", "2026-04-15", std::nullopt}, 2, 0, {"both", 5, 3, 1, "750.5", "275.5", "60.0", "36.7"}},
        {{"2026-05-01", std::nullopt, std::nullopt}, 0, 2, {"none", 0, 0, 0, "0", "0", "", ""}},
        // Level D: only weld B3; the undated record counts without a date filter.
        {{std::nullopt, std::nullopt, QualityLevel::D}, 3, 0, {"D", 1, 1, 0, "100", "100", "100.0", "100.0"}},
    };
    for (const Case& c : cases) {
        const Summary s = run(c.filter);
        SCOPED_TRACE(c.total.name);
        EXPECT_EQ(s.read, 3u);
        EXPECT_EQ(s.records, c.records);
        // outside counts the dated records the filter drops; c is not among them, as it is counted
        // as undated instead.
        EXPECT_EQ(s.outsideDates, c.outside);
        // The undated c is reported in every case, also when the date filter leaves it out of the
        // figures.
        EXPECT_EQ(s.undated.size(), 1u);
        expectTally(s.total, c.total);
    }
}

TEST_F(StatsFolder, EveryRecordCountsOnceWhateverLeadsToIt)
{
    // The folder, a file in it again and a second name of the folder.
    const Summary s = run({}, {m_dir, m_dir / "b.vrec", m_dir / "sub" / "loop", m_dir / "fehlt.vrec"});
    EXPECT_EQ(s.read, 3u);
    expectTally(s.total, {"total", 6, 4, 1, "775.5", "300.5", "66.7", "38.7"});
    // The two duplicates are copy.vrec and b.vrec named again, the latter second.
    ASSERT_EQ(s.duplicates.size(), 2u);
    EXPECT_EQ(s.duplicates[1].file, (m_dir / "b.vrec").string());
    // The missing file is skipped next to broken.vrec, with the reason given in German.
    ASSERT_EQ(s.skipped.size(), 2u);
    EXPECT_EQ(s.skipped[1].reason, "l\u00E4sst sich nicht \u00F6ffnen: nicht gefunden");
}

TEST_F(StatsFolder, ReadingCanBeCancelled)
{
    std::size_t calls = 0;
    // The callback gets the files done so far and the count of candidate files, 5 without
    // notes.txt; its false answer stops the reading. The first call returns true, the second,
    // after one file, false: only a.vrec with its three judged welds is counted.
    const Summary s = summarize({m_dir}, {}, m_rows, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 5u); // a, b, broken, c, copy
        EXPECT_EQ(done, calls);
        return ++calls < 2;
    });
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(s.read, 1u);
    EXPECT_EQ(s.total.welds, 3);
}

TEST_F(StatsFolder, CsvHasOneTablePerGroup)
{
    const Summary s = run();
    // One header line, then one line per group; empty rates stay empty fields.
    EXPECT_EQ(csvTable(s, Table::Welder),
              "welder,welds,length_mm,rejected_welds,rejected_length_mm,rate_welds,rate_length,open_welds\n"
              "(ohne Angabe),0,0,0,0,,,1\n"
              "Meier,4,375.5,3,275.5,75.0,73.4,0\n"
              "Schulz,2,400,1,25,50.0,6.3,0\n");
    EXPECT_EQ(csvTable(s, Table::Row), "record,number,name,findings,rejected,cumulative_percent\n"
                                       "1,100,Riss,3,3,60.0\n"
                                       "13,\"5011, 5012\",Einbrandkerbe,4,1,80.0\n"
                                       "20,505,Schroffer Nahtübergang (Stumpfnaht),1,1,100.0\n"
                                       "10,401,Mikrobindefehler,1,0,100.0\n");
    // A field with quotes is put in quotes and its quotes doubled.
    EXPECT_EQ(csvField("Max \"M\" Meier"), "\"Max \"\"M\"\" Meier\"");
    // Tab and the control character 0x7f each become a space.
    EXPECT_EQ(csvField("a\tb\x7f"), "a b ");
    // A name a spreadsheet would run as a formula stays text.
    EXPECT_EQ(csvField("=HYPERLINK(\"http://x\";\"y\")"), "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"");
    EXPECT_EQ(csvField("+49 K. Lang"), "'+49 K. Lang");
    EXPECT_EQ(csvField("@Lang"), "'@Lang");
    // A minus inside the name, not at its start, is left as it is.
    EXPECT_EQ(csvField("K. Lang - Schicht 2"), "K. Lang - Schicht 2");
}

} // namespace
