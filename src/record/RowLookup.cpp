/*
 * Maps what an inspector types in the findings table to a catalogue row. offeredRows asks
 * judgeFinding, row by row, whether a finding of that row could belong to the weld. rowTitle
 * builds, from rowNames, the text each offered row is shown by. matchRow then compares the typed
 * text with titles and row numbers, reference numbers and names, in that order of precedence,
 * returning the first offered row that fits.
 */
#include "record/RowLookup.h"

#include "evaluation/CatalogueFields.h"
#include "record/PlainText.h"
#include "record/Verdict.h"

#include <algorithm>
#include <charconv>

namespace veltrano::record {

namespace {

// A row number as typed: digits, perhaps after a plus sign.  A negative
// number reads as one too, though no row has it.
bool readNumber(std::string_view s, int& n)
{
    // Only one leading plus is dropped: "+5" reads as 5, while "++5" and a bare "+" are refused by
    // the next check.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars must consume the whole text, so "5a" or "5 " is no number.
    return error == std::errc() && end == s.data() + s.size();
}

// The reference numbers of a row: "5011, 5012" holds two.
std::vector<std::string> references(std::string_view text)
{
    // Commas and semicolons become spaces, so "5011, 5012" splits into two references once
    // simplified has evened out the spacing.
    std::string spaced(text);
    for (char& c : spaced)
        if (c == ',' || c == ';')
            c = ' ';
    std::vector<std::string> parts;
    const std::string words = simplified(spaced);
    for (std::size_t begin = 0; begin < words.size();) {
        // Without a further space find returns npos, which min turns into the end of the text, so
        // the last word is taken as well.
        const std::size_t end = std::min(words.find(' ', begin), words.size());
        parts.push_back(words.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

} // namespace

std::vector<int> offeredRows(const Weld& weld, const CatalogueRows& rows)
{
    std::vector<int> offered;
    Finding probe;
    // A probe carrying only the row number is enough: judgeFinding clears belongs when the row
    // does not apply to this weld, whatever the value. The separator only shapes reason texts,
    // which are not used here.
    for (int r = 1; r <= rows.rowCount(); ++r) {
        probe.record = r;
        if (judgeFinding(weld, probe, rows, ",").belongs)
            offered.push_back(r);
    }
    return offered;
}

RowNames rowNames(int row, const CatalogueRows& rows)
{
    // Rows are numbered from 1 to rowCount; any other number gets three empty names.
    if (row < 1 || row > rows.rowCount())
        return {};
    return {simplified(rows.text(row, field::kGroup)), simplified(rows.text(row, field::kReference)),
            simplified(rows.text(row, field::kImperfection))};
}

std::string rowTitle(int row, const CatalogueRows& rows)
{
    if (row < 1 || row > rows.rowCount())
        return std::to_string(row);
    const RowNames names = rowNames(row, rows);
    return std::to_string(row) + " \u2013 " +
           (names.reference.empty() ? names.name : names.reference + " " + names.name);
}

int matchRow(std::string_view typed, const std::vector<int>& offered, const CatalogueRows& rows)
{
    const std::string t(trimmed(typed));
    const std::string folded = caseFolded(t);
    int number = 0;
    const bool isNumber = readNumber(t, number);
    // Whole title and row number are tried in one pass, so an earlier offered row wins over a
    // later one either way.
    for (int r : offered)
        if (caseFolded(rowTitle(r, rows)) == folded || (isNumber && number == r))
            return r;
    for (int r : offered)
        for (const std::string& reference : references(rows.text(r, field::kReference)))
            if (reference == t)
                return r;
    // An empty text is a part of every name, so it stops here; otherwise the first offered row
    // would always match.
    if (t.empty())
        return 0;
    for (int r : offered)
        if (caseFolded(rows.text(r, field::kImperfection)).find(folded) != std::string::npos)
            return r;
    return 0;
}

} // namespace veltrano::record
