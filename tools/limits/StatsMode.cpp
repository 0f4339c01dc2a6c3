/*
 * Checks the options of --stats and writes a stats::Summary as JSON, as a German aligned table or,
 * through stats::csvTable, as CSV. statsOptions turns the option texts into StatsOptions and
 * throws UsageError on any bad value. runStats finds the record files, refuses a PDF target that
 * is one of them, opens the catalogue, sums the records up, writes the notes about left-out files
 * to standard error when the listing does not carry them, then writes the PDF and the listing. The
 * JSON helpers append fields to one growing string; tallyCells and appendColumns build the table
 * rows.
 */
#include "StatsMode.h"

#include "ExitStatus.h"
#include "Output.h"
#include "WeldText.h"
#include "catalogue/Catalogue.h"
#include "record/CatalogueRows.h"
#include "record/PlainText.h"
#include "record/RecordFile.h"
#include "stats/StatsText.h"
#include "stats/StatsWords.h"

#include <algorithm>
#include <ostream>

namespace veltrano::limits {

namespace {

namespace fs = std::filesystem;
using stats::Group;
using stats::Summary;
using stats::Tally;

// A missing rate is JSON null; a present one is percentText's text as a JSON string.
void appendRate(std::string& out, const char* key, std::optional<std::int64_t> tenths)
{
    out += ",\"";
    out += key;
    out += "\":";
    out += tenths ? jsonString(stats::percentText(tenths)) : std::string("null");
}

// Writes the fields without braces and with no comma before the first, so the caller must have
// just opened an object.
void appendTally(std::string& out, const Tally& t)
{
    out += "\"welds\":" + std::to_string(t.welds);
    // Lengths are kept in hundredths and written as the formatted text of lengthText, not as JSON
    // numbers.
    out += ",\"length_mm\":" + jsonString(stats::lengthText(t.lengthHundredths));
    out += ",\"rejected_welds\":" + std::to_string(t.rejectedWelds);
    out += ",\"rejected_length_mm\":" + jsonString(stats::lengthText(t.rejectedLengthHundredths));
    appendRate(out, "rate_welds", t.rateWelds());
    appendRate(out, "rate_length", t.rateLength());
    out += ",\"open_welds\":" + std::to_string(t.openWelds);
}

void appendGroups(std::string& out, const char* list, const char* key, const std::vector<Group>& groups)
{
    out += ",\"";
    out += list;
    out += "\":[";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Each group object starts with its name under the given key, followed by the tally
        // fields.
        out += i ? ",{\"" : "{\"";
        out += key;
        out += "\":" + jsonString(groups[i].name) + ',';
        appendTally(out, groups[i].tally);
        out += '}';
    }
    out += ']';
}

std::string padded(const std::string& s, std::size_t w, bool right)
{
    // A cell wider than w is kept whole with no fill.
    const std::string fill(w > record::displayColumns(s) ? w - record::displayColumns(s) : 0, ' ');
    return right ? fill + s : s + fill;
}

// Columns aligned to their widest cell; the columns named in `left` to the
// left, the others to the right.
void appendColumns(std::string& out, const std::vector<std::vector<std::string>>& lines,
                   const std::vector<std::size_t>& left = {0})
{
    // Column indices in `left` are left-aligned; by default only column 0.
    const auto isLeft = [&](std::size_t i) { return std::find(left.begin(), left.end(), i) != left.end(); };
    std::vector<std::size_t> widths;
    for (const auto& line : lines)
        for (std::size_t i = 0; i < line.size(); ++i) {
            // Widths grow to the longest line, so lines may have different numbers of cells.
            widths.resize(std::max(widths.size(), line.size()));
            widths[i] = std::max(widths[i], record::displayColumns(line[i]));
        }
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i)
                text += "  ";
            text += padded(line[i], widths[i], !isLeft(i));
        }
        // Trailing blanks are trimmed, so a left-aligned last cell or an empty one leaves no
        // spaces at the line's end.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out += text + '\n';
    }
}

std::vector<std::string> tallyCells(const std::string& name, const Tally& t, const std::string& sep)
{
    const auto rate = [&](std::optional<std::int64_t> tenths) {
        // An en dash stands for a rate that cannot be given.
        return tenths ? stats::percentText(tenths, sep) : std::string("\u2013");
    };
    // Only the group name is free text and is cleaned with displayText; the other cells come from
    // numbers.
    return {displayText(name),
            std::to_string(t.welds),
            stats::lengthText(t.lengthHundredths, sep),
            std::to_string(t.rejectedWelds),
            stats::lengthText(t.rejectedLengthHundredths, sep),
            rate(t.rateWelds()),
            rate(t.rateLength()),
            std::to_string(t.openWelds)};
}

void appendGroupTable(std::string& out, const char* title, const std::vector<Group>& groups, const std::string& sep)
{
    // The header row counts toward the widths, so each column is at least as wide as its German
    // title.
    std::vector<std::vector<std::string>> lines = {{title, "N\u00E4hte", "L\u00E4nge mm", "zur\u00FCckgew.",
                                                    "L\u00E4nge zur\u00FCckgew. mm", "Quote N\u00E4hte %",
                                                    "Quote L\u00E4nge %", "offen"}};
    for (const Group& g : groups)
        lines.push_back(tallyCells(g.name, g.tally, sep));
    out += '\n';
    appendColumns(out, lines);
}

// The notes about the files that are not in the figures, in German.
std::string notes(const Summary& s, const stats::Filter& filter)
{
    std::string out;
    // Each note line is cleaned by itself and ends with a line feed.
    for (const std::string& line : stats::noteLines(s, filter))
        out += displayText(line) + '\n';
    return out;
}

} // namespace

StatsOptions statsOptions(const std::vector<std::string>& inputs, const std::string* from, const std::string* to,
                          const std::string* level, const std::string* format, const std::string* group)
{
    StatsOptions o;
    o.inputs = inputs;
    for (const std::string& input : inputs)
        if (input.empty())
            throw UsageError("--stats needs record files or folders");
    if (from && !record::isCalendarDate(*from))
        throw UsageError("--from needs a date JJJJ-MM-TT, for example 2026-03-01");
    if (to && !record::isCalendarDate(*to))
        throw UsageError("--to needs a date JJJJ-MM-TT, for example 2026-03-31");
    // The dates are compared as text; for the JJJJ-MM-TT form this is date order, 2026-03-01
    // before 2026-03-31.
    if (from && to && *from > *to)
        throw UsageError("--from is after --to");
    if (from)
        o.filter.from = *from;
    if (to)
        o.filter.to = *to;
    if (level)
        o.filter.level = levelFromText(*level, "--");
    if (format) {
        if (*format == "table")
            o.format = StatsOptions::Format::Table;
        else if (*format == "json")
            o.format = StatsOptions::Format::Json;
        else if (*format == "csv")
            o.format = StatsOptions::Format::Csv;
        else
            throw UsageError("--stats accepts --format table, json or csv");
    }
    if (group) {
        const auto table = stats::tableFromName(*group);
        if (!table)
            throw UsageError("--group accepts welder, process, level or row");
        // Checked after --format has been read, so --group with any other format is refused.
        if (o.format != StatsOptions::Format::Csv)
            throw UsageError("--group chooses the table of --format csv");
        o.group = *table;
    }
    return o;
}

std::string statsJson(const Summary& s)
{
    // Counts first, then the skipped files with their reasons.
    std::string out = "{\"records\":" + std::to_string(s.records) + ",\"read\":" + std::to_string(s.read) +
                      ",\"outside_dates\":" + std::to_string(s.outsideDates) + ",\"skipped\":[";
    // {"file":…,"<name>":…}, after a comma but for the first; appended piece
    // by piece (GCC 12 warns falsely, -Wrestrict, on a chain of string
    // additions that starts with a literal).
    const auto fileEntry = [&out](std::size_t i, const std::string& file, const char* name, const std::string& value) {
        out += i ? ",{\"file\":" : "{\"file\":";
        out += jsonString(file);
        out += ",\"";
        out += name;
        out += "\":";
        out += jsonString(value);
        out += '}';
    };
    for (std::size_t i = 0; i < s.skipped.size(); ++i)
        fileEntry(i, s.skipped[i].file, "reason", s.skipped[i].reason);
    // Duplicates use the same entry shape with "same_as" naming the file they repeat.
    out += "],\"duplicates\":[";
    for (std::size_t i = 0; i < s.duplicates.size(); ++i)
        fileEntry(i, s.duplicates[i].file, "same_as", s.duplicates[i].sameAs);
    out += "],\"undated\":[";
    // Undated files are a plain array of names.
    for (std::size_t i = 0; i < s.undated.size(); ++i) {
        if (i)
            out += ',';
        out += jsonString(s.undated[i]);
    }
    out += "],\"total\":{";
    appendTally(out, s.total);
    out += '}';
    appendGroups(out, "by_welder", "welder", s.byWelder);
    appendGroups(out, "by_process", "process", s.byProcess);
    appendGroups(out, "by_level", "level", s.byLevel);
    out += ",\"rows\":[";
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const stats::RowTally& r = s.rows[i];
        out += (i ? ",{" : "{") + std::string("\"record\":") + std::to_string(r.record) +
               ",\"number\":" + jsonString(r.reference) + ",\"name\":" + jsonString(r.name) +
               ",\"findings\":" + std::to_string(r.findings) + ",\"rejected\":" + std::to_string(r.rejected);
        // cumulative_percent is null for a row without a cumulative share.
        appendRate(out, "cumulative_percent", r.cumulativeTenths);
        out += '}';
    }
    return out + "]}\n";
}

std::string statsTable(const Summary& s, const stats::Filter& filter, const std::string& sep)
{
    std::string out = "Auswertung: " + std::to_string(s.records) + " Pr\u00FCfprotokolle in den Zahlen, " +
                      std::to_string(s.read) + " gelesen, " + std::to_string(s.skipped.size()) +
                      " \u00FCbersprungen, " + std::to_string(s.duplicates.size()) + " doppelt";
    // The clause about records outside the period appears only when there are any.
    if (s.outsideDates)
        out += ", " + std::to_string(s.outsideDates) + " au\u00DFerhalb des Zeitraums";
    out += '\n' + notes(s, filter);
    // The total is shown as a one-line group table so it shares the columns of the group tables.
    appendGroupTable(out, "Gesamt", {Group{"alle N\u00E4hte", s.total}}, sep);
    appendGroupTable(out, "Schwei\u00DFer", s.byWelder, sep);
    appendGroupTable(out, "Prozess", s.byProcess, sep);
    appendGroupTable(out, "Bewertungsgruppe", s.byLevel, sep);

    std::vector<std::vector<std::string>> rows = {
        {"Nr", "OrdnungsNr", "Unregelm\u00E4\u00DFigkeit", "Befunde", "zur\u00FCckgew.", "kumuliert %"}};
    for (const stats::RowTally& r : s.rows)
        rows.push_back({std::to_string(r.record), displayText(r.reference), displayText(r.name),
                        std::to_string(r.findings), std::to_string(r.rejected),
                        r.cumulativeTenths ? stats::percentText(r.cumulativeTenths, sep) : std::string("\u2013")});
    out += "\nZur\u00FCckgewiesene Befunde nach Katalogzeile (Pareto)\n";
    // Number and name are left-aligned; record number and the counts are right-aligned.
    appendColumns(out, rows, {1, 2});
    return out;
}

int runStats(const StatsRun& run, std::ostream& out, std::ostream& err)
{
    std::vector<fs::path> inputs;
    for (const std::string& input : run.options.inputs)
        inputs.push_back(fs::u8path(input));
    std::vector<stats::Skipped> unreadableFolders;
    // Folders that cannot be read are handed to the summary so they show among its notes.
    const std::vector<fs::path> files = stats::recordFiles(inputs, &unreadableFolders);

    // The PDF would replace a record it is made from: refused before anything
    // is read.  (The catalogue is refused as the target before this.)
    if (run.pdf) {
        // The target is checked against every record file found, before any of them is read.
        const bool input =
            std::any_of(files.begin(), files.end(), [&](const fs::path& file) { return isInput(*run.pdf, file); });
        if (input) {
            err << "veltrano-limits: --pdf " << terminalLines(*run.pdf)
                << " is a file that is read; the PDF would replace it. Nothing was written.\n";
            return kUsageError;
        }
    }

    // The catalogue is opened only after the target check; a failure ends the run before any
    // record is read.
    Catalogue catalogue(run.catalogue);
    try {
        catalogue.Open();
    } catch (const CatalogueError& e) {
        err << "veltrano-limits: " << e.what() << '\n';
        return kCatalogueError;
    }
    const record::CatalogueRowsOf<Catalogue> rows(catalogue);
    const Summary summary = stats::summarizeFiles(files, std::move(unreadableFolders), run.options.filter, rows);

    const bool listing = run.listing;
    // Where the listing does not name them, the files left out go to standard error.
    if (!listing || run.options.format == StatsOptions::Format::Csv)
        err << terminalLines(notes(summary, run.options.filter));
    // The notes are written before this check, so the reasons every file was left out are shown.
    if (summary.read == 0) {
        err << "veltrano-limits: no inspection record could be read\n";
        return kNoRecordRead;
    }
    if (run.pdf) {
        std::string error;
        // A build without the PDF writer is reported as an output error, with whatever text error
        // holds.
        if (!run.writePdf || !run.writePdf(*run.pdf, summary, run.options.filter, &error)) {
            err << "veltrano-limits: " << terminalLines(error) << '\n';
            return kOutputError;
        }
    }
    // A run that only wanted the PDF ends here.
    if (!listing)
        return kSuccess;
    std::string text;
    switch (run.options.format) {
    case StatsOptions::Format::Table:
        text = terminalLines(statsTable(summary, run.options.filter, run.separator));
        break;
    case StatsOptions::Format::Json:
        // JSON skips terminalLines because jsonString already escapes every control character.
        text = statsJson(summary);
        break;
    case StatsOptions::Format::Csv:
        text = terminalLines(stats::csvTable(summary, run.options.group));
        break;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing before the check makes a failed write to standard output show in the stream state.
    out.flush();
    if (!out) {
        err << "veltrano-limits: standard output cannot be written\n";
        return kOutputError;
    }
    return kSuccess;
}

} // namespace veltrano::limits
