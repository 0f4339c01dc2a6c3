/*
 * Judges the findings of a record against the catalogue and rolls the verdicts up. For each
 * finding, judgeFinding reads the weld's dimensions as exact decimals and takes the row's limit
 * text for the weld's evaluation level. It then either reads a verdict from that text or asks
 * rules::evaluateExact for a numeric limit in mm or mm², which compareWithLimit sets against the
 * measured value. Rows with a short-imperfection or length clause then pass through checkLength.
 * judgeWeld and judgeWelds keep the worst verdict through worse() and count each kind for the
 * reason text.
 */
#include "record/Verdict.h"

#include "evaluation/CatalogueFields.h"
#include "evaluation/Driver.h"
#include "evaluation/LimitText.h"
#include "evaluation/Rules.h"
#include "evaluation/WeldWords.h"

namespace veltrano::record {
namespace {

using rules::Outcome;

// A limit text beginning with these words marks a row whose length checkLength tests against the
// short-imperfection limit.
constexpr std::string_view kShort = "Kurze Unregelm\u00E4\u00DFigkeiten";
constexpr std::string_view kAtLeast = " \u2265 "; // " ≥ "
constexpr std::string_view kAtMost = " \u2264 ";  // " ≤ "
constexpr std::string_view kDegree = "\u00B0";

// Line breaks and tabs become spaces and the ends are trimmed, so the text compares equal to the
// fixed phrases in readText; inner runs of spaces stay as they are.
std::string flat(std::string s)
{
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::optional<Decimal> dimension(const WrittenNumber& n)
{
    const auto v = n.value();
    // Only non-negative values with at most two decimals are accepted as dimensions: "10.125" is
    // refused, "10.12" is kept.
    if (!v || v->isNegative() || v->decimals() > 2)
        return std::nullopt;
    return v->toDecimal();
}

std::optional<rules::ExactWeld> exactWeld(const Weld& w)
{
    const auto t = dimension(w.t), l = dimension(w.l), b = dimension(w.b), bw = dimension(w.bw);
    // One unreadable dimension makes the whole weld unusable, and judgeFinding then reports that
    // the weld's measurements are invalid.
    if (!t || !l || !b || !bw)
        return std::nullopt;
    rules::ExactWeld e;
    e.t = *t;
    e.l = *l;
    e.b = *b;
    e.bw = *bw;
    e.seamType = static_cast<int>(w.seam);
    e.welderTest = w.welderTest.value_or(false);
    e.railBridge = w.railBridge.value_or(false);
    return e;
}

// "Stumpfnaht, t = 10 mm", "Kehlnaht, a = 5 mm": what decides whether a row
// belongs to a weld.
std::string weldShape(const Weld& w, std::string_view sep)
{
    // When t cannot be read as a number, its text as entered is shown instead.
    const auto t = w.t.value();
    // A fillet weld is measured by its throat thickness a.
    return std::string(seamWord(w.seam)) + ", " + thicknessSymbol(w.seam) + " = " + (t ? t->text(sep) : w.t.text) +
           " mm";
}

// ---- the catalogue's limit texts ---------------------------------------------

enum class TextClass { NotPermitted, Permitted, NotApplicable, Angle, Descriptive };

// kind says how the limit text is to be judged; bound and angle are only filled for an angle.
struct TextReading {
    TextClass kind = TextClass::Descriptive;
    Bound bound = Bound::None;
    ExactNumber angle;
};

// "α ≥ 150°", "β ≤ 1°": one symbol, the sign, a number of degrees.
std::optional<TextReading> readAngle(const std::string& text)
{
    // The greater-or-equal sign is tried first. The first space of the text must be the one
    // opening the sign, so exactly one word, the symbol, stands before it.
    for (const auto& [sign, bound] : {std::pair{kAtLeast, Bound::Min}, std::pair{kAtMost, Bound::Max}}) {
        const auto at = text.find(sign);
        if (at == std::string::npos || at == 0 || text.find(' ') < at)
            continue;
        std::string rest = text.substr(at + sign.size());
        // For "α ≥ 150°" rest is "150°"; it must end in the degree sign and hold more than that
        // sign alone, leaving "150" to parse.
        if (rest.size() <= kDegree.size() || rest.compare(rest.size() - kDegree.size(), kDegree.size(), kDegree) != 0)
            continue;
        rest.resize(rest.size() - kDegree.size());
        // A negative angle is not read as one, and the text then falls back to Descriptive.
        if (const auto n = ExactNumber::parse(rest); n && !n->isNegative())
            return TextReading{TextClass::Angle, bound, *n};
    }
    return std::nullopt;
}

TextReading readText(const std::string& text)
{
    TextReading r;
    if (text == "nicht zul\u00E4ssig" || text == "nicht erlaubt")
        r.kind = TextClass::NotPermitted;
    else if (text == "zul\u00E4ssig")
        r.kind = TextClass::Permitted;
    else if (text == kNotApplicable)
        r.kind = TextClass::NotApplicable;
    // One of the three fixed phrases decides at once; only other texts are tried as an angle.
    if (r.kind != TextClass::Descriptive)
        return r;
    if (const auto angle = readAngle(text))
        return *angle;
    return r;
}

// The length criterion that follows "; l ≤ " in a row's text, as for a gas
// channel: "l ≤ s, max. 75 mm" (s and a stand for t), or "l ≤ 10 mm".
struct SecondCriterion {
    bool named = false;
    std::optional<ExactNumber> limit; // empty when the text cannot be read
    std::string clause;
};

// Example "…; l ≤ s, max. 75 mm" on t = 10: rest is "s" and cap is "75 mm", so the limit is
// min(10, 75) = 10 mm; on t = 100 it is 75 mm.
SecondCriterion secondCriterion(const std::string& text, const rules::ExactWeld& weld)
{
    SecondCriterion c;
    const std::string marker = std::string("; l") + std::string(kAtMost);
    const auto at = text.find(marker);
    if (at == std::string::npos)
        return c;
    c.named = true;
    // The clause skips the "; " and starts at "l ≤ …", the wording shown when the length must be
    // checked by hand.
    c.clause = text.substr(at + 2);
    std::string rest = text.substr(at + marker.size());
    std::string cap;
    if (const auto comma = rest.find(", max. "); comma != std::string::npos) {
        // 7 is the length of ", max. ", so cap holds just the capped value with its unit.
        cap = rest.substr(comma + 7);
        rest.resize(comma);
    }
    auto millimetres = [](std::string s) -> std::optional<ExactNumber> {
        if (s.size() < 3 || s.compare(s.size() - 3, 3, " mm") != 0)
            return std::nullopt;
        s.resize(s.size() - 3);
        return ExactNumber::parse(s);
    };
    std::optional<ExactNumber> limit;
    if (rest == "s" || rest == "a" || rest == "t")
        limit = ExactNumber::fromDecimal(weld.t);
    else
        limit = millimetres(rest);
    if (limit && !cap.empty()) {
        const auto c2 = millimetres(cap);
        // An unreadable cap leaves no limit at all rather than an uncapped one, so the length is
        // checked by hand.
        if (!c2)
            limit.reset();
        else if (compare(*c2, *limit) < 0)
            limit = c2;
    }
    c.limit = limit;
    return c;
}

// ---- verdicts ----------------------------------------------------------------

// A row with a numeric limit needs the measured value; without one the
// finding stays open.
void compareWithLimit(FindingVerdict& v, const std::optional<ExactNumber>& measuredValue, std::string_view sep)
{
    // v.limit, v.bound and v.unit must be set before the call; only the measured value may be
    // missing.
    if (!measuredValue) {
        v.verdict = Verdict::Open;
        v.reason = kGiveValue;
        return;
    }
    const ExactNumber& value = *measuredValue;
    const ExactNumber& limit = *v.limit;
    const int c = compare(value, limit);
    const std::string measured = "Messwert " + quantityText(value, v.unit, sep);
    const std::string bound = quantityText(limit, v.unit, sep);
    // A lower bound accepts a value equal to it, as does an upper bound: with a limit of 2 mm a
    // value of 2 is accepted and 2.1 rejected, "Messwert 2,1 mm > Grenzwert 2 mm" with "," as
    // separator.
    if (v.bound == Bound::Min) {
        v.verdict = c >= 0 ? Verdict::Accepted : Verdict::Rejected;
        v.reason = measured + (c >= 0 ? " \u2265 Mindestwert " : " < Mindestwert ") + bound;
    } else {
        v.verdict = c <= 0 ? Verdict::Accepted : Verdict::Rejected;
        v.reason = measured + (c <= 0 ? " \u2264 Grenzwert " : " > Grenzwert ") + bound;
    }
}

void byInspector(FindingVerdict& v, Judgement j)
{
    // The verdict rests on the inspector's judgement; without one it stays open and names the
    // limit text he has to judge.
    v.inspectorDecides = true;
    const std::string what = v.limitText.empty() ? "kein Grenzwert" : v.limitText;
    switch (j) {
    case Judgement::Accepted:
        v.verdict = Verdict::Accepted;
        v.reason = "vom Prüfer angenommen (" + what + ")";
        return;
    case Judgement::Rejected:
        v.verdict = Verdict::Rejected;
        v.reason = "vom Prüfer zurückgewiesen (" + what + ")";
        return;
    case Judgement::None:
        v.verdict = Verdict::Open;
        v.reason = "Bewertung durch den Prüfer nötig (" + what + ")";
        return;
    }
}

// A row whose text is the verdict, or that has no formula for this weld.
// Returns false when the finding cannot belong to the weld.
bool judgeByText(FindingVerdict& v, const Weld& weld, const Finding& f, const std::optional<ExactNumber>& value,
                 std::string_view sep)
{
    const TextReading r = readText(v.limitText);
    switch (r.kind) {
    case TextClass::NotPermitted:
        v.verdict = Verdict::Rejected;
        v.reason = v.limitText;
        return true;
    case TextClass::Permitted:
        v.verdict = Verdict::Accepted;
        v.reason = v.limitText;
        return true;
    case TextClass::NotApplicable:
        v.verdict = Verdict::Open;
        v.reason = std::string(kNotApplicable) + " für diese Naht (" + weldShape(weld, sep) + ")";
        // The only case that returns false: the row is then not offered for this weld and gets no
        // length check.
        return false;
    case TextClass::Angle:
        v.limit = r.angle;
        v.bound = r.bound;
        v.unit = kDegree;
        // An angle is compared like any other limit, with the degree sign as unit.
        compareWithLimit(v, value, sep);
        return true;
    case TextClass::Descriptive:
        byInspector(v, f.judgement);
        return true;
    }
    return true;
}

// Short imperfections: at most 25 mm in any 100 mm of weld, or a quarter of
// a weld shorter than 100 mm.
void checkLength(FindingVerdict& v, const Finding& f, const rules::ExactWeld& weld, std::string_view sep)
{
    // The length is checked only for short-imperfection rows or rows naming an "l ≤" clause; other
    // rows return unchanged.
    const bool isShortRow = v.limitText.compare(0, kShort.size(), kShort) == 0;
    const SecondCriterion second = secondCriterion(v.limitText, weld);
    if (!isShortRow && !second.named)
        return;
    // A finding already rejected by its size keeps its reason without a length clause.
    if (v.verdict == Verdict::Rejected)
        return; // the size alone decides
    const auto length = f.length ? f.length->value() : std::nullopt;
    if (!length) {
        // worse keeps a rejection over Open, so a missing length never softens a verdict.
        v.verdict = worse(v.verdict, Verdict::Open);
        v.reason += "; Länge angeben";
        return;
    }
    const std::string written = "Länge " + quantityText(*length, "mm", sep);
    if (isShortRow) {
        const Decimal shortWeld(100, 0);
        // On a weld of l = 80 mm the short limit is a quarter of l, 20 mm; from l = 100 mm on it
        // is fixed at 25 mm. A length of 30 on l = 80 is rejected.
        const Decimal limit =
            compare(weld.l, shortWeld) < 0 ? trimmed(multiply(Decimal(25, 2), weld.l)) : Decimal(25, 0);
        const ExactNumber s = ExactNumber::fromDecimal(limit);
        if (compare(*length, s) > 0) {
            v.verdict = Verdict::Rejected;
            v.reason += "; " + written + " > " + quantityText(s, "mm", sep) + ": keine kurze Unregelmäßigkeit";
            return;
        }
        v.reason += "; " + written + " \u2264 " + quantityText(s, "mm", sep);
    }
    if (second.named) {
        // The "l ≤" clause could not be read as millimetres, so the verdict is at best Open and
        // the clause is shown to be checked by hand.
        if (!second.limit) {
            v.verdict = worse(v.verdict, Verdict::Open);
            v.reason += "; Länge von Hand prüfen (" + second.clause + ")";
            return;
        }
        // A length equal to the limit passes; exceeding it rejects even a finding accepted by its
        // size.
        const bool ok = compare(*length, *second.limit) <= 0;
        if (!ok)
            v.verdict = Verdict::Rejected;
        v.reason +=
            "; " + written + (ok ? " \u2264 " : " > ") + "Grenzwert l " + quantityText(*second.limit, "mm", sep);
    }
}

std::string countsText(std::size_t total, const char* one, const char* many, std::size_t rejected, std::size_t open,
                       std::size_t accepted)
{
    // Counts of zero are left out, in the order rejected, open, accepted: total 3 with one
    // rejected and two accepted gives "3 Befunde: 1 zurückgewiesen, 2 angenommen".
    std::string s = std::to_string(total) + " " + (total == 1 ? one : many) + ":";
    const char* sep = " ";
    for (const auto& [n, word] :
         {std::pair{rejected, verdictWord(Verdict::Rejected)}, std::pair{open, verdictWord(Verdict::Open)},
          std::pair{accepted, verdictWord(Verdict::Accepted)}}) {
        if (n == 0)
            continue;
        s += sep + std::to_string(n) + " " + word;
        sep = ", ";
    }
    return s;
}

} // namespace

const char* verdictKey(Verdict v)
{
    switch (v) {
    case Verdict::Accepted:
        return "accepted";
    case Verdict::Rejected:
        return "rejected";
    case Verdict::Open:
        break;
    }
    // Open and any value outside the enumeration both map to "open".
    return "open";
}

const char* verdictWord(Verdict v)
{
    switch (v) {
    case Verdict::Accepted:
        return "angenommen";
    case Verdict::Rejected:
        return "zurückgewiesen";
    case Verdict::Open:
        break;
    }
    return "offen";
}

std::string quantityText(const ExactNumber& n, std::string_view unit, std::string_view decimalSeparator)
{
    std::string s = n.text(decimalSeparator);
    if (unit.empty())
        return s;
    // The degree sign follows the number directly ("150°"); every other unit is set off by a space
    // ("2 mm").
    if (unit != kDegree)
        s += ' ';
    return s.append(unit);
}

std::string boundedLimitText(const ExactNumber& limit, Bound bound, std::string_view unit,
                             std::string_view decimalSeparator)
{
    // No-break spaces keep the sign, number and unit on one line wherever the text wraps.
    constexpr std::string_view noBreakSpace = "\u00A0";
    std::string s;
    if (bound == Bound::Max)
        s.append("\u2264").append(noBreakSpace);
    else if (bound == Bound::Min)
        s.append("\u2265").append(noBreakSpace);
    s += limit.text(decimalSeparator);
    if (unit.empty())
        return s;
    if (unit != kDegree)
        s += noBreakSpace;
    return s.append(unit);
}

QualityLevel textLevel(const Weld& weld, int record)
{
    // For rows where usesWelderTestSubstitution holds, a welder-test weld is judged on the level-C
    // text; all other rows use the weld's own level.
    return weld.welderTest.value_or(false) && usesWelderTestSubstitution(record) ? QualityLevel::C : weld.level;
}

FindingVerdict judgeFinding(const Weld& weld, const Finding& f, const CatalogueRows& rows, std::string_view sep)
{
    FindingVerdict v;
    v.record = f.record;
    // value is empty both when no value was entered and when it cannot be read; the check below
    // separates the two through f.value.
    const auto value = f.value ? f.value->value() : std::nullopt;
    const auto exact = exactWeld(weld);
    // The early returns run in this order: no row, bad value, bad weld, row outside the catalogue.
    // Each leaves the verdict and belongs at their defaults, with only a reason set.
    if (!f.record) {
        v.reason = kChooseRow;
        return v;
    }
    if (f.value && (!value || value->isNegative())) {
        v.reason = "Messwert ist keine Zahl ab 0";
        return v;
    }
    if (!exact) {
        v.reason = "die Maße der Naht sind ungültig";
        return v;
    }
    const int record = *f.record;
    if (record < 1 || record > rows.rowCount()) {
        v.reason = "der Katalog hat keinen Datensatz " + std::to_string(record);
        return v;
    }
    // The same text that the window's limit field shows for this evaluation,
    // with the welder-test records judged on the level-C text.
    v.limitText = flat(rows.text(record, limitColumn(textLevel(weld, record))));

    bool belongs = true;
    // A limit text holding the word for permitted is judged by its text alone, without the numeric
    // rules.
    if (containsZulaessig(v.limitText)) {
        belongs = judgeByText(v, weld, f, value, sep);
    } else {
        const rules::ExactEvaluation e = rules::evaluateExact(weld.level, record, *exact);
        switch (e.outcome) {
        case Outcome::NotPermitted:
            v.verdict = Verdict::Rejected;
            // The railway-bridge note is added only when the rule's condition bits include
            // kRailBridge.
            v.reason = std::string(kNotPermitted) + ((e.when.bits & rules::kRailBridge) ? " (Eisenbahnbrücke)" : "");
            break;
        case Outcome::NotApplicable:
            v.verdict = Verdict::Open;
            v.reason = std::string(kNotApplicable) + " für diese Naht (" + weldShape(weld, sep) + ")";
            belongs = false;
            break;
        case Outcome::Mm:
        case Outcome::Mm2:
            v.limit = ExactNumber::fromDecimal(e.value);
            v.bound = Bound::Max;
            v.unit = e.outcome == Outcome::Mm ? "mm" : "mm\u00B2";
            compareWithLimit(v, value, sep);
            break;
        case Outcome::CatalogueText:
        // Outcomes without a numeric limit fall back to the catalogue text, as for a text row.
        case Outcome::NoResult:
            belongs = judgeByText(v, weld, f, value, sep);
            break;
        }
    }
    v.belongs = belongs;
    // Only a finding that belongs to the weld gets the length check, so an inapplicable row keeps
    // its single reason.
    if (belongs)
        checkLength(v, f, *exact, sep);
    return v;
}

WeldVerdict judgeWeld(const Weld& weld, const CatalogueRows& rows, std::string_view sep)
{
    WeldVerdict w;
    w.findings.reserve(weld.findings.size());
    std::size_t counts[3] = {0, 0, 0};
    for (const Finding& f : weld.findings) {
        w.findings.push_back(judgeFinding(weld, f, rows, sep));
        const Verdict v = w.findings.back().verdict;
        w.verdict = worse(w.verdict, v);
        // counts is indexed by the verdict's value and passed to countsText as index 2 rejected, 1
        // open, 0 accepted.
        ++counts[static_cast<int>(v)];
    }
    w.reason = weld.findings.empty()
                   ? "keine Befunde"
                   : countsText(weld.findings.size(), "Befund", "Befunde", counts[2], counts[1], counts[0]);
    return w;
}

namespace {

enum class FindingVerdicts { Keep, Drop };

RecordVerdict judgeWelds(const Record& record, const CatalogueRows& rows, std::string_view sep,
                         FindingVerdicts findings)
{
    RecordVerdict r;
    r.welds.reserve(record.welds.size());
    std::size_t counts[3] = {0, 0, 0};
    for (const Weld& weld : record.welds) {
        r.welds.push_back(judgeWeld(weld, rows, sep));
        if (findings == FindingVerdicts::Drop)
            std::vector<FindingVerdict>().swap(r.welds.back().findings);
        const Verdict v = r.welds.back().verdict;
        r.verdict = worse(r.verdict, v);
        ++counts[static_cast<int>(v)];
    }
    if (record.welds.empty()) {
        // Nothing inspected is no acceptance: the record waits for its welds.
        r.verdict = Verdict::Open;
        r.reason = "keine Naht erfasst";
    } else {
        r.reason = countsText(record.welds.size(), "Naht", "Nähte", counts[2], counts[1], counts[0]);
    }
    return r;
}

} // namespace

RecordVerdict judgeRecord(const Record& record, const CatalogueRows& rows, std::string_view sep)
{
    return judgeWelds(record, rows, sep, FindingVerdicts::Keep);
}

RecordVerdict judgeRecordWelds(const Record& record, const CatalogueRows& rows, std::string_view sep)
{
    // Same verdicts and reasons as judgeRecord, but each weld's findings list comes back empty.
    return judgeWelds(record, rows, sep, FindingVerdicts::Drop);
}

} // namespace veltrano::record
