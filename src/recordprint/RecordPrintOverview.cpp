/*
 * Lays out the overview of a record's welds inside a Flow, one table row per weld with its wrapped
 * cells, and offers small text helpers that the weld details use as well. overviewTable places the
 * heading, then installs a continuation so that a page break redraws the heading and column titles
 * marked "(Fortsetzung)". It pairs each weld with the verdict at the same index. Before each row
 * it asks the flow to keep that row's height, so no row is split. It clears the continuation at
 * the end so later content does not repeat the heading.
 */
#include "recordprint/RecordPrintOverview.h"

#include "evaluation/WeldWords.h"

#include <array>

namespace veltrano::recordprint::detail {

namespace {

// Small but legible: 7 pt, one weld a line with 0.2 mm above and below, a
// thin rule after every fifth weld to guide the eye along the line.  About
// 60 welds fit on the first page and 75 on each further one.
constexpr std::array<const char*, 7> kTitles{"Naht",      "Nahtart", "Gruppe",  "Maße in mm",
                                             "Schweißer", "Befunde", "Ergebnis"};
// Column widths in mm, in the order of kTitles, 175 mm in all; each cell's text is wrapped to its
// width minus kCellPad on both sides.
constexpr std::array<double, 7> kWidths{24.0, 18.0, 12.0, 46.0, 30.0, 20.0, 25.0};
constexpr int kRuleEvery = 5;
constexpr double kRowPad = 0.2;

// Thickness symbol of the seam type, then t, l, b and bw, each through number(): a parsed value is
// written with a decimal comma, an unparsed one as it was typed.
QString dimensions(const record::Weld& w)
{
    return QStringLiteral("%1 %2, l %3, b %4, bw %5")
        .arg(QLatin1String(thicknessSymbol(w.seam)), number(w.t), number(w.l),
             number(w.b), number(w.bw));
}

// The count comes from the weld's findings and the open number from the verdict's findings; for
// example 4 findings with 1 open gives "4 (1 offen)", and with none open just "4".
QString findingCount(const record::Weld& w, const record::WeldVerdict& v)
{
    int open = 0;
    for (const record::FindingVerdict& f : v.findings)
        open += f.verdict == record::Verdict::Open ? 1 : 0;
    const QString count = QString::number(w.findings.size());
    return open == 0 ? count : QStringLiteral("%1 (%2 offen)").arg(count).arg(open);
}

// Draws the title, then a 0.3 mm rule and a row of small bold column titles, each title wrapped to
// its column.
void heading(Flow& flow, bool continued)
{
    const Measure& m = flow.measure();
    const QString title = QStringLiteral("Übersicht der Nähte");
    flow.text(kLeft, continued ? title + QStringLiteral(" (Fortsetzung)") : title, kHeading);
    flow.advance(m.lineHeight(kHeading) + 0.5);
    std::array<Cell, 7> cells;
    for (std::size_t c = 0; c < cells.size(); ++c)
        cells[c] = {m.lines(QString::fromUtf8(kTitles[c]), kSmallBold, kWidths[c] - 2 * kCellPad), kSmallBold, {}};
    flow.rule(kLeft, flow.y(), kRight, flow.y(), 0.3);
    flow.row(cells, kWidths, flow.rowHeight(cells, 0.5), 0.5);
}

} // namespace

// simplified() turns runs of whitespace, line breaks included, into single spaces, so a stored id
// or welder prints as one wrapped paragraph.
QString qs(const std::string& s)
{
    return QString::fromStdString(s).simplified();
}

QString seamName(SeamType s)
{
    return QString::fromUtf8(seamWord(s));
}

QString levelName(QualityLevel l)
{
    return QString::fromUtf8(levelLetter(l));
}

QString number(const record::WrittenNumber& n)
{
    const auto v = n.value();
    return v ? QString::fromStdString(v->text(",")) : QString::fromStdString(n.text);
}

QString verdictText(record::Verdict v)
{
    return QString::fromUtf8(record::verdictWord(v));
}

void overviewTable(Flow& flow, const record::Record& record, const record::RecordVerdict& verdict)
{
    const Measure& m = flow.measure();
    const auto width = [](std::size_t c) { return kWidths[c] - 2 * kCellPad; };
    // Height of the heading: the title line, 0.5 mm, two small bold lines for column titles that
    // wrap, and 1 mm of padding.
    const double headingHeight = m.lineHeight(kHeading) + 0.5 + 2 * m.lineHeight(kSmallBold) + 1.0;
    // Asks for room for the heading plus three rows, so the heading is not left on its own at the
    // foot of a page.
    flow.keep(headingHeight + 3 * m.lineHeight(kSmall));
    heading(flow, false);
    flow.setContinuation([](Flow& f) { heading(f, true); });
    for (std::size_t i = 0; i < record.welds.size(); ++i) {
        const record::Weld& w = record.welds[i];
        // A verdict list shorter than the welds gives a default-constructed verdict rather than
        // reading past its end.
        const record::WeldVerdict v = i < verdict.welds.size() ? verdict.welds[i] : record::WeldVerdict{};
        // Any verdict other than Accepted, such as an open one, is printed in bold.
        const bool notAccepted = v.verdict != record::Verdict::Accepted;
        const std::array<Cell, 7> cells{{
            {m.lines(qs(w.id), kSmall, width(0)), kSmall, {}},
            {m.lines(seamName(w.seam), kSmall, width(1)), kSmall, {}},
            {m.lines(levelName(w.level), kSmall, width(2)), kSmall, {}},
            {m.lines(dimensions(w), kSmall, width(3)), kSmall, {}},
            {m.lines(w.welder ? qs(*w.welder) : QString(), kSmall, width(4)), kSmall, {}},
            {m.lines(findingCount(w, v), kSmall, width(5)), kSmall, {}},
            {m.lines(verdictText(v.verdict), notAccepted ? kSmallBold : kSmall, width(6)),
             notAccepted ? kSmallBold : kSmall,
             {}},
        }};
        const double height = flow.rowHeight(cells, kRowPad);
        flow.keep(height);
        const bool last = i + 1 == record.welds.size();
        // A rule follows every fifth weld and the last one; for example, i = 4 gives (4 + 1) % 5
        // == 0, so a rule is drawn under the fifth weld.
        flow.row(cells, kWidths, height, kRowPad, last || (i + 1) % kRuleEvery == 0);
    }
    // Cleared here so that a page break later in the record does not bring back the overview
    // heading.
    flow.setContinuation({});
    // Leaves 6 mm between the overview and the content that follows it.
    flow.advance(6.0);
}

} // namespace veltrano::recordprint::detail
