/*
 * Turns a Summary's tables into CSV text and maps the --group names to the Table enum. csvTable
 * writes one header line and then one line per entry of the chosen vector, and the three group
 * tables share groupLines. Every text taken from the records goes through csvField, while counts,
 * lengths and rates are written with std::to_string, lengthText and percentText.
 */
#include "stats/StatsText.h"

namespace veltrano::stats {

std::optional<Table> tableFromName(std::string_view name)
{
    if (name == "welder")
        return Table::Welder;
    if (name == "process")
        return Table::Process;
    if (name == "level")
        return Table::Level;
    if (name == "row")
        return Table::Row;
    return std::nullopt;
}

std::string csvField(std::string_view text)
{
    std::string field;
    // A text that a spreadsheet would take for a formula ("=HYPERLINK(…)" as
    // a welder's name) is shown as text: a leading apostrophe, as the
    // spreadsheets themselves mark text.
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@'))
        field += '\'';
    // Set by a comma, quote, CR or LF anywhere in the text. The surrounding quotes are added only
    // after the whole text is copied, so a leading apostrophe ends up inside them: =a,b becomes
    // "'=a,b".
    bool quote = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ',' || c == '"' || c == '\n' || c == '\r')
            quote = true;
        if (c == '"') {
            // CSV reads a doubled quote as one quote, so a"b is written as "a""b".
            field += "\"\"";
        } else if ((c < 0x20 && c != '\n' && c != '\r') || c == 0x7F) {
            // C0 controls other than CR and LF, and DEL, become one blank each; CR and LF are kept
            // and only force quoting.
            field += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            field += ' '; // a C1 control character
            // In UTF-8 the C1 controls U+0080 to U+009F are the byte pairs C2 80 to C2 9F, so
            // skipping the second byte turns each pair into one blank. A C2 at the very end, or
            // one followed by another byte, is copied unchanged.
            ++i;
        } else {
            field += char(c);
        }
    }
    return quote ? "\"" + field + "\"" : field;
}

namespace {

// Writes a header with key as its first column, then one line per group in the order of groups.
// Lengths and rates use the default separator of lengthText and percentText.
void groupLines(std::string& out, const char* key, const std::vector<Group>& groups)
{
    out += key;
    out += ",welds,length_mm,rejected_welds,rejected_length_mm,rate_welds,rate_length,open_welds\n";
    for (const Group& g : groups) {
        const Tally& t = g.tally;
        out += csvField(g.name) + ',' + std::to_string(t.welds) + ',' + lengthText(t.lengthHundredths) + ',' +
               std::to_string(t.rejectedWelds) + ',' + lengthText(t.rejectedLengthHundredths) + ',' +
               percentText(t.rateWelds()) + ',' + percentText(t.rateLength()) + ',' + std::to_string(t.openWelds) +
               '\n';
    }
}

} // namespace

std::string csvTable(const Summary& summary, Table table)
{
    std::string out;
    switch (table) {
    case Table::Welder:
        groupLines(out, "welder", summary.byWelder);
        break;
    case Table::Process:
        groupLines(out, "process", summary.byProcess);
        break;
    case Table::Level:
        groupLines(out, "level", summary.byLevel);
        break;
    case Table::Row:
        // The row table has its own header. Record and the counts are plain integers; reference
        // and name are escaped like any record text.
        out += "record,number,name,findings,rejected,cumulative_percent\n";
        for (const RowTally& r : summary.rows)
            out += std::to_string(r.record) + ',' + csvField(r.reference) + ',' + csvField(r.name) + ',' +
                   std::to_string(r.findings) + ',' + std::to_string(r.rejected) + ',' +
                   percentText(r.cumulativeTenths) + '\n';
        break;
    }
    return out;
}

} // namespace veltrano::stats
