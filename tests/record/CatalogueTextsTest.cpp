// The verdicts read the shipped catalogue's own limit texts: every row at
// every level is understood, and a few findings are judged on the real rows.
#include "catalogue/Catalogue.h"
#include "evaluation/LimitText.h"
#include "evaluation/Rules.h"
#include "record/CatalogueRows.h"
#include "record/Verdict.h"

#include <gtest/gtest.h>

#include <string>

using namespace veltrano;
using namespace veltrano::record;

namespace {

// The catalogue member is declared before rows, so it is constructed first and rows is built from
// an existing object. SetUp runs only after both members exist, so Open is called after rows is
// built and before any test body reads rows.
class ShippedCatalogue : public ::testing::Test {
protected:
    void SetUp() override { catalogue.Open(); }

    Catalogue catalogue{VELTRANO_TEST_CATALOGUE};
    CatalogueRowsOf<Catalogue> rows{catalogue};
};

// Builds weld N1 with the given seam, level, t and l as written texts, with l defaulting to "100".
// b and bw are fixed at "12" and "2", so across the cases only seam, level, t and l vary.
Weld weldOf(SeamType seam, QualityLevel level, const char* t, const char* l = "100")
{
    Weld w;
    w.id = "N1";
    w.seam = seam;
    w.level = level;
    w.t = {t, false};
    w.l = {l, false};
    w.b = {"12", false};
    w.bw = {"2", false};
    return w;
}

// A finding for catalogue row record with a written value. The length is set only when one is
// given, so a null length leaves the finding without that member, as a record that omits it would.
Finding findingOf(int record, const char* value, const char* length = nullptr)
{
    Finding f;
    f.record = record;
    f.value = WrittenNumber{value, false};
    if (length)
        f.length = WrittenNumber{length, false};
    return f;
}

} // namespace

TEST_F(ShippedCatalogue, EveryRowIsUnderstoodAtEveryLevel)
{
    // The loop below runs over rows 1 to 89. If the shipped catalogue has another count, ASSERT
    // ends the test here instead of judging rows that do not exist.
    ASSERT_EQ(rows.rowCount(), 89);
    // There are 3 levels, 2 seams, 2 values of t and 89 rows, which gives 1068 judgements. Each
    // one judges a finding whose size and length are both "0".
    for (QualityLevel level : {QualityLevel::B, QualityLevel::C, QualityLevel::D}) {
        for (SeamType seam : {SeamType::Butt, SeamType::Fillet}) {
            for (const char* t : {"2", "10"}) {
                const Weld weld = weldOf(seam, level, t);
                for (int recNo = 1; recNo <= 89; ++recNo) {
                    // This label names the row, level column and t, so each failing expectation
                    // points to one row of the catalogue.
                    const std::string where =
                        "record " + std::to_string(recNo) + " level " + limitColumn(level) + " t " + t;
                    // A size and length of "0" is the smallest finding possible. It reaches every
                    // row's limit text without being rejected by a numeric limit.
                    const FindingVerdict v = judgeFinding(weld, findingOf(recNo, "0", "0"), rows);
                    // A second criterion in the text is always read.
                    EXPECT_EQ(v.reason.find("von Hand"), std::string::npos) << where << ": " << v.reason;
                    // A formula row always has its exact limit.
                    rules::ExactWeld exact;
                    // std::stoi is enough here only because both t texts are whole numbers. A text
                    // such as "2.5" would be cut to 2.
                    exact.t = Decimal(std::stoi(t), 0);
                    exact.seamType = static_cast<int>(seam);
                    // The rule engine judges the same level, row, t and seam on its own. Its
                    // outcome decides which of the checks below apply to this row.
                    const auto e = rules::evaluateExact(level, recNo, exact);
                    // Texts that contain the word checked by containsZulaessig are skipped. For
                    // every other row, an Mm or Mm2 outcome means the verdict must carry a numeric
                    // limit.
                    if (!containsZulaessig(v.limitText) &&
                        (e.outcome == rules::Outcome::Mm || e.outcome == rules::Outcome::Mm2)) {
                        EXPECT_TRUE(v.limit) << where;
                    }
                    // The angle texts are limits in degrees.
                    if (e.outcome == rules::Outcome::CatalogueText &&
                        (v.limitText.find("\u03B1 ") == 0 || v.limitText.find("\u03B2 ") == 0)) {
                        // This applies only to texts that begin with α or β followed by a space.
                        // Their limit must be in degrees.
                        EXPECT_EQ(v.unit, "\u00B0") << where << ": " << v.limitText;
                    }
                    // An imperfection of size and length 0 is rejected only by
                    // a verdict text or a minimum angle.
                    if (v.verdict == Verdict::Rejected) {
                        // A zero-sized finding can be rejected only by a verdict text ("nicht
                        // zulässig…" or "nicht erlaubt") or by a minimum bound, because 0 lies
                        // below any positive minimum.
                        EXPECT_TRUE(v.reason.find("nicht zul\u00E4ssig") == 0 || v.reason == "nicht erlaubt" ||
                                    v.bound == Bound::Min)
                            << where << ": " << v.reason;
                    }
                }
            }
        }
    }
}

TEST_F(ShippedCatalogue, FindingsOnTheRealRows)
{
    // Each case holds a weld, a finding, the expected verdict and a piece of text that must appear
    // in the reason.
    struct Case {
        const char* name;
        Weld weld;
        Finding finding;
        Verdict verdict;
        const char* reason;
    };
    // Worked example, the first case: row 13 at level C with t "3.3" has the limit 0,33 mm. The
    // value 0.33 is equal to it, so "≤" accepts it. In the second case, a length of 12 is above l
    // = 10, so it is rejected. Reasons are written with a decimal comma.
    const Case cases[] = {
        {"undercut exactly at 0.1 t", weldOf(SeamType::Butt, QualityLevel::C, "3.3"), findingOf(13, "0.33"),
         Verdict::Accepted, "Messwert 0,33 mm \u2264 Grenzwert 0,33 mm"},
        {"gas channel longer than t", weldOf(SeamType::Butt, QualityLevel::D, "10"), findingOf(51, "2", "12"),
         Verdict::Rejected, "L\u00E4nge 12 mm > Grenzwert l 10 mm"},
        {"sharp toe angle", weldOf(SeamType::Butt, QualityLevel::C, "10"), findingOf(20, "109.5"), Verdict::Rejected,
         "Messwert 109,5\u00B0 < Mindestwert 110\u00B0"},
        {"angular misalignment", weldOf(SeamType::Butt, QualityLevel::B, "10"), findingOf(83, "1"), Verdict::Accepted,
         "Messwert 1\u00B0 \u2264 Grenzwert 1\u00B0"},
        {"local root porosity", weldOf(SeamType::Butt, QualityLevel::D, "10"), findingOf(29, "1"), Verdict::Open,
         "\u00F6rtlich zul\u00E4ssig"},
        {"crack", weldOf(SeamType::Fillet, QualityLevel::D, "10"), findingOf(1, "0.1"), Verdict::Rejected,
         "nicht zul\u00E4ssig"},
        {"micro lack of fusion", weldOf(SeamType::Fillet, QualityLevel::C, "10"), findingOf(10, "0.1"),
         Verdict::Accepted, "zul\u00E4ssig"},
        {"multiple imperfections, thin butt weld", weldOf(SeamType::Butt, QualityLevel::B, "2"), findingOf(86, "0.1"),
         Verdict::Rejected, "nicht zul\u00E4ssig"},
        {"long slag inclusion on a short weld", weldOf(SeamType::Butt, QualityLevel::C, "10", "40"),
         findingOf(59, "1", "10.5"), Verdict::Rejected, "L\u00E4nge 10,5 mm > 10 mm"},
    };
    for (const Case& c : cases) {
        const FindingVerdict v = judgeFinding(c.weld, c.finding, rows);
        EXPECT_EQ(v.verdict, c.verdict) << c.name << ": " << v.reason;
        // The expected reason is checked with find, so it only has to appear somewhere in the full
        // reason.
        EXPECT_NE(v.reason.find(c.reason), std::string::npos) << c.name << ": " << v.reason;
    }
}
