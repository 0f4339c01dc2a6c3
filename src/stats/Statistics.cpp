/*
 * Turns a list of inputs into one Summary. recordFiles expands folders into record files.
 * summarizeFiles reads each file, skips content seen before and records outside the date filter,
 * and hands the rest to addRecord, which judges each weld through the record core and counts it
 * into the running Totals. Those Totals keep sorted maps per welder, process and level plus one
 * tally per catalogue row; after the loop they become Group lists and Pareto-ordered rows. Every
 * figure stays an integer: lengths in hundredths of a millimetre, rates in tenths of a percent.
 */
#include "stats/Statistics.h"

#include "evaluation/CatalogueFields.h"
#include "evaluation/WeldWords.h"
#include "files/SystemError.h"
#include "record/FileStamp.h"
#include "record/FileText.h"
#include "record/RecordFile.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <system_error>
#include <unordered_map>

namespace veltrano::stats {

namespace fs = std::filesystem;
using record::Verdict;

// Example: 1 of 8 gives (2000 + 8) / 16 = 125, that is 12.5 %; 1 of 2000 is exactly half a tenth
// and gives (2000 + 2000) / 4000 = 1, rounded up.
std::optional<std::int64_t> percentTenths(std::int64_t part, std::int64_t whole)
{
    if (whole <= 0)
        return std::nullopt;
    // part/whole * 1000, half up: floor((2000 part + whole) / (2 whole)).
    return (2000 * part + whole) / (2 * whole);
}

std::string percentText(std::optional<std::int64_t> tenths, std::string_view separator)
{
    if (!tenths)
        return {};
    // 125 tenths give "12", the separator, then "5".
    return std::to_string(*tenths / 10) + std::string(separator) + std::to_string(*tenths % 10);
}

// Example: 123450 gives "1234.5", since the trailing zero of 50 cents is dropped; 10000 gives
// "100"; 105 gives "1.05", since the tens digit is always written.
std::string lengthText(std::int64_t hundredths, std::string_view separator)
{
    std::string text = std::to_string(hundredths / 100);
    const int cents = static_cast<int>(hundredths % 100);
    if (cents != 0) {
        text += separator;
        text += char('0' + cents / 10);
        if (cents % 10)
            text += char('0' + cents % 10);
    }
    return text;
}

namespace {

// l as hundredths of a millimetre; the record core has checked it (1 to
// 1000 mm, at most two decimals).
std::int64_t hundredths(const record::WrittenNumber& number)
{
    // No value, an inexact value or more than two decimals give 0, so such a weld adds nothing to
    // the lengths. Example: mantissa 125 at scale 1 (12.5 mm) is multiplied once by 10, giving
    // 1250.
    const auto value = number.value();
    const auto exact = value ? value->toDecimal() : std::nullopt;
    if (!exact || exact->scale > 2)
        return 0;
    std::int64_t v = exact->mantissa;
    for (int scale = exact->scale; scale < 2; ++scale)
        v *= 10;
    return v;
}

void count(Tally& tally, Verdict verdict, std::int64_t length)
{
    // Open welds go only into openWelds, which keeps them out of both the weld count and the
    // length that the rates divide by.
    if (verdict == Verdict::Open) {
        ++tally.openWelds;
        return;
    }
    ++tally.welds;
    tally.lengthHundredths += length;
    if (verdict == Verdict::Rejected) {
        ++tally.rejectedWelds;
        tally.rejectedLengthHundredths += length;
    }
}

// The source map is ordered by key, so the groups come out sorted by name.
std::vector<Group> groups(const std::map<std::string, Tally>& tallies)
{
    std::vector<Group> out;
    out.reserve(tallies.size());
    for (const auto& [name, tally] : tallies)
        out.push_back({name, tally});
    return out;
}

std::string given(const std::optional<std::string>& text)
{
    // An empty name falls into the same group as a missing one.
    return text && !text->empty() ? *text : std::string(kNotGiven);
}

bool isRecordFileName(const fs::path& file)
{
    // The extension is lowered first, so ".VREC" matches as well.
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".vrec";
}

void searchFolder(const fs::path& folder, std::set<fs::path>& visited, std::vector<fs::path>& files,
                  std::vector<Skipped>* skipped)
{
    std::error_code ec;
    // The canonical path resolves links, so one folder reached by two routes has a single entry in
    // visited.
    const fs::path canonical = fs::canonical(folder, ec);
    if (ec) {
        if (skipped)
            skipped->push_back({folder.string(), files::germanSystemError(ec)});
        return;
    }
    // A link back into a folder already searched would lead round forever.
    if (!visited.insert(canonical).second)
        return;
    std::vector<fs::path> entries;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    if (ec) {
        if (skipped)
            skipped->push_back({folder.string(), files::germanSystemError(ec)});
        return;
    }
    // Sorting makes the file order, and with it the reading order and which duplicate counts as
    // first, independent of the order the directory listing returns.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        std::error_code statusError;
        // An entry whose status cannot be read is not a directory, so it is judged by its name
        // alone.
        const fs::file_status status = fs::status(entry, statusError);
        if (fs::is_directory(status))
            searchFolder(entry, visited, files, skipped);
        else if (isRecordFileName(entry))
            files.push_back(entry); // anything else of that name is refused with its reason when read
    }
}

struct Totals {
    Tally total;
    std::map<std::string, Tally> welders, processes, levels;
    std::map<int, RowTally> rows;
};

void addRecord(const record::Record& rec, const std::string& file, const std::string& date, const Filter& filter,
               const record::CatalogueRows& catalogue, Totals& totals, Summary& summary)
{
    for (const record::Weld& weld : rec.welds) {
        // The level filter drops single welds, not whole records.
        if (filter.level && weld.level != *filter.level)
            continue;
        const record::WeldVerdict judged = record::judgeWeld(weld, catalogue);
        WeldEntry entry;
        entry.file = file;
        entry.id = weld.id;
        entry.welder = given(weld.welder);
        entry.process = given(weld.process);
        entry.level = weld.level;
        entry.verdict = judged.verdict;
        entry.date = date;
        entry.lengthHundredths = hundredths(weld.l);
        for (const record::FindingVerdict& finding : judged.findings) {
            // The weld's own verdict still counts below even when none of its findings names a
            // row.
            if (!finding.record)
                continue; // no catalogue row chosen yet: it names no imperfection
            const int row = *finding.record;
            // The row's tally is created by its first finding; it counts every finding, while
            // entry.rows holds each row only once.
            RowTally& tally = totals.rows[row];
            tally.record = row;
            ++tally.findings;
            if (std::find(entry.rows.begin(), entry.rows.end(), row) == entry.rows.end())
                entry.rows.push_back(row);
            if (finding.verdict == Verdict::Rejected) {
                ++tally.rejected;
                if (std::find(entry.rejectedRows.begin(), entry.rejectedRows.end(), row) == entry.rejectedRows.end())
                    entry.rejectedRows.push_back(row);
            }
        }
        count(totals.total, entry.verdict, entry.lengthHundredths);
        count(totals.welders[entry.welder], entry.verdict, entry.lengthHundredths);
        count(totals.processes[entry.process], entry.verdict, entry.lengthHundredths);
        // Levels are grouped by their letter, so byLevel sorts by that text.
        count(totals.levels[levelLetter(entry.level)], entry.verdict, entry.lengthHundredths);
        summary.welds.push_back(std::move(entry));
    }
}

// The rows in Pareto order: most rejected findings first, then by row
// number; each with the cumulative share of all rejected findings.
std::vector<RowTally> paretoRows(std::map<int, RowTally>& tallies, const record::CatalogueRows& catalogue)
{
    std::vector<RowTally> rows;
    std::int64_t allRejected = 0;
    for (auto& [number, tally] : tallies) {
        tally.reference = catalogue.text(number, field::kReference);
        tally.name = catalogue.text(number, field::kImperfection);
        allRejected += tally.rejected;
        rows.push_back(tally);
    }
    // The map hands the rows over in row-number order, and the stable sort keeps that order among
    // rows with equal rejected counts.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RowTally& a, const RowTally& b) { return a.rejected > b.rejected; });
    // Example: rejected counts 5, 3 and 2 make allRejected 10, so the cumulative shares are 500,
    // 800 and 1000 tenths. With nothing rejected at all, every share is none.
    std::int64_t cumulative = 0;
    for (RowTally& row : rows) {
        cumulative += row.rejected;
        row.cumulativeTenths = percentTenths(cumulative, allRejected);
    }
    return rows;
}

} // namespace

std::vector<fs::path> recordFiles(const std::vector<fs::path>& inputs, std::vector<Skipped>* skipped)
{
    std::vector<fs::path> files;
    std::set<fs::path> visited;
    for (const fs::path& input : inputs) {
        std::error_code ec;
        // A path whose type cannot be read is taken as a file; reading it later reports why it
        // fails.
        if (fs::is_directory(input, ec))
            searchFolder(input, visited, files, skipped);
        else
            files.push_back(input); // read whatever its name; what is no record says why
    }
    return files;
}

Summary summarize(const std::vector<fs::path>& inputs, const Filter& filter, const record::CatalogueRows& catalogue,
                  const Progress& progress)
{
    std::vector<Skipped> skipped;
    const std::vector<fs::path> files = recordFiles(inputs, &skipped);
    return summarizeFiles(files, std::move(skipped), filter, catalogue, progress);
}

Summary summarizeFiles(const std::vector<fs::path>& files, std::vector<Skipped> skipped, const Filter& filter,
                       const record::CatalogueRows& catalogue, const Progress& progress)
{
    Summary summary;
    summary.skipped = std::move(skipped);
    Totals totals;
    std::unordered_map<std::string, std::string> seen; // SHA-256 of the content: the first file with it
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Progress is asked before each file with the count done so far; a false stops the loop,
        // and the figures cover the earlier files.
        if (progress && !progress(i, files.size())) {
            summary.cancelled = true;
            break;
        }
        const std::string name = files[i].string();
        try {
            std::string text = record::readRecordText(files[i]);
            const auto hash = record::sha256(text);
            // The raw hash bytes serve as the key; only equality matters here.
            const std::string key(hash.begin(), hash.end());
            // Only the first file with a given content is read and counted; every later one is
            // listed beside the name it repeats.
            if (const auto [it, added] = seen.emplace(key, name); !added) {
                // The same record twice (a copy, or a folder and a file in it): one inspection, counted once.
                summary.duplicates.push_back({name, it->second});
                continue;
            }
            const record::Record rec = record::takeRecord(std::move(text), name);
            ++summary.read;
            // Only the first ten characters are kept, so fixed-width ISO dates compare correctly
            // as plain strings below.
            const std::string date = rec.inspection.date ? rec.inspection.date->substr(0, 10) : std::string();
            if (date.empty()) {
                // An undated record is always listed, but it is left out of the figures only when
                // a date bound is set.
                summary.undated.push_back(name);
                if (filter.byDate())
                    continue;
            } else if ((filter.from && date < *filter.from) || (filter.to && date > *filter.to)) {
                ++summary.outsideDates;
                continue;
            }
            ++summary.records;
            addRecord(rec, name, date, filter, catalogue, totals, summary);
        } catch (const record::RecordError& e) {
            // The reason without the file's name, which stands beside it.
            std::string reason = e.what();
            // The error text is stripped of a leading "name: " only when it starts with exactly
            // that.
            if (reason.compare(0, name.size() + 2, name + ": ") == 0)
                reason.erase(0, name.size() + 2);
            summary.skipped.push_back({name, reason});
        } catch (const std::bad_alloc&) {
            summary.skipped.push_back({name, "nicht genug Arbeitsspeicher"});
        }
    }
    // The final call reports completion; its answer is ignored, since nothing is left to cancel.
    if (progress && !summary.cancelled)
        progress(files.size(), files.size());
    summary.total = totals.total;
    summary.byWelder = groups(totals.welders);
    summary.byProcess = groups(totals.processes);
    summary.byLevel = groups(totals.levels);
    summary.rows = paretoRows(totals.rows, catalogue);
    return summary;
}

} // namespace veltrano::stats
