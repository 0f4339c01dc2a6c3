// Verdicts of findings, welds and records at the boundaries an inspector
// cares about: exactly at the limit, a hundredth above it, at a cap, on
// values that binary arithmetic gets wrong, short against long imperfections,
// and one case for each kind of catalogue text.
#include "record/Verdict.h"

#include "FixtureRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace veltrano;
using namespace veltrano::record;

namespace {

// Aggregate initialisation fills these fields in declaration order, so a case such as {kButt, kB,
// "10", "100", "12", "2", true} reaches welderTest only by restating every dimension before it.
// Inserting a field in the middle would silently shift the meaning of every braced case below.
// Left alone, the spec is a butt weld at level C with t 10, l 100, b 12 and bw 2.
struct WeldSpec {
    SeamType seam = SeamType::Butt;
    QualityLevel level = QualityLevel::C;
    const char* t = "10";
    const char* l = "100";
    const char* b = "12";
    const char* bw = "2";
    bool welderTest = false;
    bool railBridge = false;
};

// Copies the spec into a Weld with the fixed id "N1". Every dimension is marked with the same true
// flag that makeFinding gives measured values.
Weld makeWeld(const WeldSpec& s)
{
    Weld w;
    w.id = "N1";
    w.seam = s.seam;
    w.level = s.level;
    w.t = {s.t, true};
    w.l = {s.l, true};
    w.b = {s.b, true};
    w.bw = {s.bw, true};
    // The two flags are written only when asked for, so an untouched spec keeps whatever Weld
    // itself starts with.
    if (s.welderTest)
        w.welderTest = true;
    if (s.railBridge)
        w.railBridge = true;
    return w;
}

// A null value or length leaves that optional unset, which is how the "without a value" and
// "length missing" cases build their findings. The judgement defaults to none, so only the
// inspector cases pass one.
Finding makeFinding(int record, const char* value, const char* length = nullptr, Judgement j = Judgement::None)
{
    Finding f;
    f.record = record;
    // Only a non-null text becomes a value; "viel" is still a value, just not a readable number.
    if (value)
        f.value = WrittenNumber{value, true};
    if (length)
        f.length = WrittenNumber{length, true};
    f.judgement = j;
    return f;
}

// Short names keep each row of the case tables on one line.
constexpr SeamType kButt = SeamType::Butt;
constexpr SeamType kFillet = SeamType::Fillet;
constexpr QualityLevel kB = QualityLevel::B;
constexpr QualityLevel kC = QualityLevel::C;
constexpr QualityLevel kD = QualityLevel::D;

} // namespace

// Each case builds its weld, judges one finding against the fixture catalogue and checks four
// things: the verdict, the exact limit text, a part of the reason, and that the verdict names the
// finding's row.
TEST(Verdict, Findings)
{
    // The reason is matched as a substring, so an empty reason accepts any text, and a partial one
    // like "; Länge angeben" pins only the piece that matters.
    struct Case {
        const char* name;
        WeldSpec weld;
        Finding finding;
        Verdict verdict;
        const char* limit; // exact limit with a point, "" for none
        const char* reason;
    };
    // Only seam, level and t are given; l, b and bw keep the spec's defaults. At t 3.3 the row-13
    // limit lands exactly on two decimals, so the boundary cases can sit one hundredth apart.
    const WeldSpec thin33{kButt, kC, "3.3"};
    // The cases are independent of each other, and a failure message names the case.
    const Case cases[] = {
        // 0.1 * t with t = 3.3 is exactly 0.33
        {"exactly at the limit", thin33, makeFinding(13, "0.33"), Verdict::Accepted, "0.33",
         "Messwert 0,33 mm ≤ Grenzwert 0,33 mm"},
        {"a hundredth above", thin33, makeFinding(13, "0,34"), Verdict::Rejected, "0.33",
         "Messwert 0,34 mm > Grenzwert 0,33 mm"},
        {"far below the last digit", thin33, makeFinding(13, "0.330000000000000000001"), Verdict::Rejected, "0.33",
         "> Grenzwert 0,33 mm"},
        {"at the cap",
         {kButt, kC, "12"},
         makeFinding(13, "0.5"),
         Verdict::Accepted,
         "0.5",
         "Messwert 0,5 mm ≤ Grenzwert 0,5 mm"},
        {"above the cap", {kButt, kC, "12"}, makeFinding(13, "0.51"), Verdict::Rejected, "0.5", ""},
        // as a float 0.05 * 9 lies below 0.45, and the window prints 0,4 mm
        {"capped value a float would lower",
         {kButt, kB, "9"},
         makeFinding(15, "0.45", "10"),
         Verdict::Accepted,
         "0.45",
         "Messwert 0,45 mm ≤ Grenzwert 0,45 mm"},
        // in binary doubles 0.3 * 4.5 is just below 1.35
        {"product a double would lower", {kButt, kC, "4.5"}, makeFinding(87, "1.35"), Verdict::Accepted, "1.35", ""},
        {"area in mm²",
         {kButt, kC},
         makeFinding(38, "18"),
         Verdict::Accepted,
         "18",
         "Messwert 18 mm² ≤ Grenzwert 18 mm²"},
        {"area a hundredth above", {kButt, kC}, makeFinding(38, "18.01"), Verdict::Rejected, "18", ""},
        {"welder test judged on its own limit",
         {kButt, kB, "10", "100", "12", "2", true},
         makeFinding(16, "2.8"),
         Verdict::Accepted,
         "2.8",
         ""},
        {"without welder test", {kButt, kB}, makeFinding(16, "2.8"), Verdict::Rejected, "2.2", ""},
        {"welder test reads the level-C text",
         {kFillet, kB, "10", "100", "12", "2", true},
         makeFinding(33, "3"),
         Verdict::Accepted,
         "3",
         "Messwert 3 mm ≤ Grenzwert 3 mm"},
        {"level-B text without welder test",
         {kFillet, kB},
         makeFinding(33, "0"),
         Verdict::Rejected,
         "",
         "nicht zulässig"},

        // t = 3 lies on the thin side, where record 13 does not belong
        {"thin weld on a thick row",
         {kButt, kC, "3"},
         makeFinding(13, "0.1"),
         Verdict::Open,
         "",
         "nicht zutreffend für diese Naht (Stumpfnaht, t = 3 mm)"},
        {"fillet weld on a butt row",
         {kFillet, kB},
         makeFinding(57, "0.1", "5"),
         Verdict::Open,
         "",
         "nicht zutreffend für diese Naht (Kehlnaht, a = 10 mm)"},
        {"railway bridge",
         {kButt, kB, "10", "100", "12", "2", false, true},
         makeFinding(57, "0"),
         Verdict::Rejected,
         "",
         "nicht zulässig (Eisenbahnbrücke)"},
        {"nicht zulässig", {kButt, kC}, makeFinding(1, "0"), Verdict::Rejected, "", "nicht zulässig"},
        {"zulässig", {kButt, kC}, makeFinding(10, "3"), Verdict::Accepted, "", "zulässig"},
        {"nicht erlaubt on a thin weld",
         {kButt, kC, "3"},
         makeFinding(86, "0.1"),
         Verdict::Rejected,
         "",
         "nicht zulässig"},
        {"nicht erlaubt row on a thick weld",
         {kButt, kC, "4"},
         makeFinding(86, "0.1"),
         Verdict::Open,
         "",
         "nicht zutreffend"},

        {"angle at its minimum",
         {kButt, kB},
         makeFinding(20, "150"),
         Verdict::Accepted,
         "150",
         "Messwert 150° ≥ Mindestwert 150°"},
        {"angle a hundredth short",
         {kButt, kB},
         makeFinding(20, "149.99"),
         Verdict::Rejected,
         "150",
         "Messwert 149,99° < Mindestwert 150°"},
        {"angle on a fillet weld", {kFillet, kB}, makeFinding(20, "150"), Verdict::Open, "", "nicht zutreffend"},
        {"angular misalignment at its maximum",
         {kButt, kC},
         makeFinding(83, "2"),
         Verdict::Accepted,
         "2",
         "Messwert 2° ≤ Grenzwert 2°"},
        {"angular misalignment above", {kButt, kC}, makeFinding(83, "2.01"), Verdict::Rejected, "2", ""},

        {"descriptive text waits for the inspector",
         {kButt, kD},
         makeFinding(29, "1"),
         Verdict::Open,
         "",
         "Bewertung durch den Prüfer nötig (örtlich zulässig)"},
        {"inspector accepts",
         {kButt, kD},
         makeFinding(29, "1", nullptr, Judgement::Accepted),
         Verdict::Accepted,
         "",
         "vom Prüfer angenommen (örtlich zulässig)"},
        {"inspector rejects",
         {kButt, kD},
         makeFinding(29, "1", nullptr, Judgement::Rejected),
         Verdict::Rejected,
         "",
         "vom Prüfer zurückgewiesen"},
        {"catalogue text of a rule",
         {kButt, kD},
         makeFinding(30, "1"),
         Verdict::Open,
         "",
         "Bewertung durch den Prüfer nötig (erlaubt; die Grenze"},
        {"no text at all",
         {kButt, kC},
         makeFinding(35, "1"),
         Verdict::Open,
         "",
         "Bewertung durch den Prüfer nötig (kein Grenzwert)"},
        {"judgement does not override a computed verdict", thin33,
         makeFinding(13, "0.34", nullptr, Judgement::Accepted), Verdict::Rejected, "0.33", ""},

        // short imperfections: at most 25 mm in 100 mm, a quarter of a shorter weld
        {"short at 25 mm",
         {kButt, kC, "2"},
         makeFinding(12, "0.2", "25"),
         Verdict::Accepted,
         "0.2",
         "Messwert 0,2 mm ≤ Grenzwert 0,2 mm; Länge 25 mm ≤ 25 mm"},
        {"long at 25.01 mm",
         {kButt, kC, "2"},
         makeFinding(12, "0.1", "25.01"),
         Verdict::Rejected,
         "0.2",
         "Länge 25,01 mm > 25 mm: keine kurze Unregelmäßigkeit"},
        {"length missing", {kButt, kC, "2"}, makeFinding(12, "0.1"), Verdict::Open, "0.2", "; Länge angeben"},
        {"too deep, length missing", {kButt, kC, "2"}, makeFinding(12, "0.21"), Verdict::Rejected, "0.2", ""},
        {"short weld, a quarter of it",
         {kButt, kC, "2", "60"},
         makeFinding(12, "0.1", "15"),
         Verdict::Accepted,
         "0.2",
         "Länge 15 mm ≤ 15 mm"},
        {"short weld, above a quarter",
         {kButt, kC, "2", "60"},
         makeFinding(12, "0.1", "15.5"),
         Verdict::Rejected,
         "0.2",
         ""},
        {"short weld with hundredths",
         {kButt, kC, "2", "99.99"},
         makeFinding(12, "0.1", "24.9975"),
         Verdict::Accepted,
         "0.2",
         "Länge 24,9975 mm ≤ 24,9975 mm"},
        {"long imperfection on a capped short row",
         {kButt, kC, "10"},
         makeFinding(15, "1", "40", Judgement::None),
         Verdict::Rejected,
         "1",
         ""},

        // a gas channel: also its length l <= s, max. 50 mm at level C
        {"gas channel within both",
         {kButt, kC, "10"},
         makeFinding(51, "3", "10"),
         Verdict::Accepted,
         "3",
         "Länge 10 mm ≤ 25 mm; Länge 10 mm ≤ Grenzwert l 10 mm"},
        {"gas channel longer than s",
         {kButt, kC, "8"},
         makeFinding(51, "1", "9"),
         Verdict::Rejected,
         "2.4",
         "Länge 9 mm > Grenzwert l 8 mm"},
        {"gas channel, length missing", {kButt, kC, "8"}, makeFinding(51, "1"), Verdict::Open, "2.4", "Länge angeben"},

        {"value written with an exponent", thin33,
         [] {
             // makeFinding always sets the flag to true, so the lambda clears it afterwards.
             // Unflagged, "3.3e-1" is expected to read as 0.33 and meet the limit exactly.
             Finding f = makeFinding(13, "3.3e-1");
             f.value->quoted = false;
             return f;
         }(),
         Verdict::Accepted, "0.33", ""},
        {"unreadable value stays open", thin33, makeFinding(13, "viel"), Verdict::Open, "",
         "Messwert ist keine Zahl ab 0"},

        // only a numeric limit needs a measured value
        {"crack without a value", {kButt, kC}, makeFinding(1, nullptr), Verdict::Rejected, "", "nicht zulässig"},
        {"zulässig without a value", {kButt, kC}, makeFinding(10, nullptr), Verdict::Accepted, "", "zulässig"},
        {"inspector accepts without a value",
         {kButt, kD},
         makeFinding(29, nullptr, nullptr, Judgement::Accepted),
         Verdict::Accepted,
         "",
         "vom Prüfer angenommen"},
        {"no text at all without a value",
         {kButt, kC},
         makeFinding(35, nullptr),
         Verdict::Open,
         "",
         "Bewertung durch den Prüfer nötig"},
        {"not applicable without a value",
         {kButt, kC, "3"},
         makeFinding(13, nullptr),
         Verdict::Open,
         "",
         "nicht zutreffend"},
        {"numeric row without a value", thin33, makeFinding(13, nullptr), Verdict::Open, "0.33", "Messwert angeben"},
        {"angle row without a value", {kButt, kB}, makeFinding(20, nullptr), Verdict::Open, "150", "Messwert angeben"},
        {"numeric row without value or length",
         {kButt, kC, "2"},
         makeFinding(12, nullptr),
         Verdict::Open,
         "0.2",
         "Messwert angeben; Länge angeben"},
        {"too long is rejected without a value",
         {kButt, kC, "2"},
         makeFinding(12, nullptr, "30"),
         Verdict::Rejected,
         "0.2",
         "keine kurze Unregelmäßigkeit"},
        {"no row chosen", thin33, Finding{}, Verdict::Open, "", "Katalogzeile wählen"},
        {"no row chosen, a value typed", thin33,
         [] {
             // A default Finding has no row chosen, yet here it carries a value. The verdict must
             // still ask for the row and not judge the number.
             Finding f;
             f.value = WrittenNumber{"0.1", false};
             return f;
         }(),
         Verdict::Open, "", "Katalogzeile wählen"},
    };
    // One fixture catalogue serves every case.
    const FixtureRows rows;
    for (const Case& c : cases) {
        // A fresh weld per case, so no case sees another's findings or flags.
        const FindingVerdict v = judgeFinding(makeWeld(c.weld), c.finding, rows);
        // Verdicts are compared as their key strings, so a mismatch prints readable names, and the
        // reason is printed alongside to show why.
        EXPECT_EQ(verdictKey(v.verdict), std::string(verdictKey(c.verdict))) << c.name << ": " << v.reason;
        // An absent limit counts as "", so cases without a numeric limit expect "". A computed
        // limit must print exactly, with a point: "0.33", not "0,33" or "0.330".
        EXPECT_EQ(v.limit ? v.limit->text() : "", c.limit) << c.name;
        EXPECT_NE(v.reason.find(c.reason), std::string::npos) << c.name << ": " << v.reason;
        // The row is echoed back even when it is the default of a Finding with no row chosen.
        EXPECT_EQ(v.record, c.finding.record);
    }
}

// The window takes the inspector's judgement only where it decides: on rows
// whose text sets no limit and gives no verdict of its own.
TEST(Verdict, TheInspectorDecidesOnlyWhereNothingIsComputed)
{
    // inspectorDecides tells the window whether the inspector's judgement decides the finding.
    struct Case {
        const char* name;
        WeldSpec weld;
        int record;
        const char* value;
        bool inspectorDecides;
    };
    // Row 29 appears twice: with a readable value the inspector decides, with "viel" the
    // unreadable value settles it first.
    const Case cases[] = {
        {"numeric limit", {kButt, kC, "3.3"}, 13, "0.34", false},
        {"angle", {kButt, kC}, 20, "100", false},
        {"not permitted", {kButt, kC}, 1, "1", false},
        {"permitted", {kButt, kC}, 10, "1", false},
        {"not applicable", {kFillet, kC}, 20, "100", false},
        {"value unreadable", {kButt, kD}, 29, "viel", false},
        {"descriptive text", {kButt, kD}, 29, "1", true},
        {"no text at all", {kButt, kC}, 35, "1", true},
    };
    const FixtureRows rows;
    // Each case runs with no judgement and with an accepted one. The flag must come from the row
    // and the value alone, not from whether the inspector has already answered.
    for (const Case& c : cases)
        for (Judgement j : {Judgement::None, Judgement::Accepted})
            EXPECT_EQ(judgeFinding(makeWeld(c.weld), makeFinding(c.record, c.value, nullptr, j), rows).inspectorDecides,
                      c.inspectorDecides)
                << c.name;
}

// textLevel picks which quality level's catalogue text judges a row for a given weld.
TEST(Verdict, TheLevelWhoseTextJudgesARow)
{
    const Weld welderTest = makeWeld({kFillet, kB, "10", "100", "12", "2", true});
    EXPECT_EQ(textLevel(welderTest, 33), kC); // a welder test reads the level-C text
    // The same welder-test weld still reads level B on row 13, so the switch to C depends on the
    // row, not only on the weld.
    EXPECT_EQ(textLevel(welderTest, 13), kB);
    EXPECT_EQ(textLevel(makeWeld({kFillet, kB}), 33), kB);
    // Without a welder test the weld's own level is read, D included.
    EXPECT_EQ(textLevel(makeWeld({kButt, kD}), 33), kD);
}

// Unit and bound come with every numeric verdict, and the limit text is the catalogue's formula,
// not the computed number.
TEST(Verdict, UnitsAndBoundsOfTheNumericRows)
{
    const FixtureRows rows;
    const Weld butt = makeWeld({kButt, kB});
    // With b 12 the formula gives 1 + 0,1 × 12 = 2,2 mm, below the 5 mm cap. The same 2.2 is
    // expected in the "without welder test" case.
    const FindingVerdict mm = judgeFinding(butt, makeFinding(16, "1"), rows);
    EXPECT_EQ(mm.unit, "mm");
    EXPECT_EQ(mm.bound, Bound::Max);
    EXPECT_EQ(mm.limitText, "h ≤ 1 mm + 0,1 b, max. 5 mm");
    EXPECT_EQ(judgeFinding(butt, makeFinding(38, "1"), rows).unit, "mm²");
    const FindingVerdict angle = judgeFinding(butt, makeFinding(20, "1"), rows);
    EXPECT_EQ(angle.unit, "°");
    EXPECT_EQ(angle.bound, Bound::Min);
    // A row whose text is a verdict of its own has no bound.
    EXPECT_EQ(judgeFinding(butt, makeFinding(1, "1"), rows).bound, Bound::None);
    // The limit as the inspector reads it: its direction first, number and
    // unit held together by no-break spaces.
    EXPECT_EQ(boundedLimitText(*mm.limit, mm.bound, mm.unit, ","), "\u2264\u00A02,2\u00A0mm");
    // The degree sign follows the number directly, whereas mm is joined by a no-break space.
    EXPECT_EQ(boundedLimitText(*angle.limit, angle.bound, angle.unit, ","), "\u2265\u00A0150\u00B0");
    // With no bound and no unit only the number is left, and the decimal separator is whatever the
    // caller passes.
    EXPECT_EQ(boundedLimitText(*mm.limit, Bound::None, "", "."), "2.2");
}

// A weld takes the worst of its findings and a record the worst of its welds: rejected before open
// before accepted. The reasons count each kind.
TEST(Verdict, WeldsAndRecordsCombineTheirParts)
{
    const FixtureRows rows;
    const Finding accepted = makeFinding(10, "1");
    const Finding open = makeFinding(29, "1");
    const Finding rejected = makeFinding(1, "1");
    const Finding unchosen; // added, its row not chosen yet

    // Level D with no findings yet is accepted, with "keine Befunde" as its reason.
    Weld w = makeWeld({kButt, kD});
    EXPECT_EQ(judgeWeld(w, rows).verdict, Verdict::Accepted);
    EXPECT_EQ(judgeWeld(w, rows).reason, "keine Befunde");
    w.findings = {accepted, unchosen};
    EXPECT_EQ(judgeWeld(w, rows).verdict, Verdict::Open) << "a finding without its row is no rejection";
    // The same accepted finding twice counts twice; one open finding among them keeps the weld
    // open.
    w.findings = {accepted, open, accepted};
    EXPECT_EQ(judgeWeld(w, rows).verdict, Verdict::Open);
    // One rejection outweighs the open finding.
    w.findings.push_back(rejected);
    const WeldVerdict wv = judgeWeld(w, rows);
    EXPECT_EQ(wv.verdict, Verdict::Rejected);
    // The counts are listed rejected, open, accepted, and the total counts each finding: 1 + 1 + 2
    // = 4.
    EXPECT_EQ(wv.reason, "4 Befunde: 1 zurückgewiesen, 1 offen, 2 angenommen");
    // One finding verdict per finding, duplicates included, in the weld's order.
    ASSERT_EQ(wv.findings.size(), 4u);

    Record r;
    // An empty record is open, unlike an empty weld, which is accepted.
    EXPECT_EQ(judgeRecord(r, rows).verdict, Verdict::Open) << "a record without welds inspected nothing";
    Weld good = makeWeld({kButt, kD});
    good.findings = {accepted};
    // waiting and bad are copies of good, each with one finding more.
    Weld waiting = good;
    waiting.findings.push_back(open);
    Weld bad = good;
    bad.findings.push_back(rejected);
    r.welds = {good, good};
    EXPECT_EQ(judgeRecord(r, rows).verdict, Verdict::Accepted);
    EXPECT_EQ(judgeRecord(r, rows).reason, "2 Nähte: 2 angenommen");
    r.welds = {good, waiting};
    EXPECT_EQ(judgeRecord(r, rows).verdict, Verdict::Open);
    // Three welds, one of each verdict: the rejected one decides, and the reason counts them in
    // the same order as for findings.
    r.welds = {bad, waiting, good};
    const RecordVerdict rv = judgeRecord(r, rows);
    EXPECT_EQ(rv.verdict, Verdict::Rejected);
    EXPECT_EQ(rv.reason, "3 Nähte: 1 zurückgewiesen, 1 offen, 1 angenommen");
    EXPECT_EQ(rv.welds.size(), 3u);
}
