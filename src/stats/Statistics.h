#pragma once
// The quality figures of many inspection records at once, as a welding
// coordinator watches them: the rejection rate per welder, per process and
// per quality level (by number of welds and by seam length) and the
// imperfections that cause the rejections, in Pareto order.
//
// Nothing is judged here: every verdict is the record core's (judgeRecord).
// A weld counts as judged when it is accepted or rejected; an open weld is
// counted apart and stays outside the rates.  Lengths are summed exactly in
// hundredths of a millimetre (a record keeps l with at most two decimals),
// and a rate is the exact fraction rounded half up to a tenth of a percent in
// integers, so the printed figure never passes through floating point.
//
// Standard C++ only: the window, its printed report and the command-line
// tool all read the same Summary.

#include "evaluation/WeldInput.h"
#include "record/CatalogueRows.h"
#include "record/Verdict.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::stats {

// The group of a weld that names no welder (or no process).
inline constexpr const char* kNotGiven = "(ohne Angabe)";

struct Filter {
    // Inspection dates, inclusive, as ISO dates (JJJJ-MM-TT).  With either
    // set, a record without a date is left out of the figures and listed.
    std::optional<std::string> from, to;
    std::optional<QualityLevel> level; // only the welds of this quality level
    bool byDate() const { return from || to; }
};

// part/whole in tenths of a percent, rounded half up; none for whole == 0.
std::optional<std::int64_t> percentTenths(std::int64_t part, std::int64_t whole);
// "12.5" (one decimal, with the given separator); "" for none.
std::string percentText(std::optional<std::int64_t> tenths, std::string_view separator = ".");
// A length kept in hundredths of a millimetre as the exact decimal: "1234.5", "100".
std::string lengthText(std::int64_t hundredths, std::string_view separator = ".");

struct Tally {
    std::int64_t welds = 0; // judged: accepted and rejected
    std::int64_t rejectedWelds = 0;
    std::int64_t openWelds = 0;                // not judged yet, outside the rates
    std::int64_t lengthHundredths = 0;         // the seam length l of the judged welds
    std::int64_t rejectedLengthHundredths = 0; // of the rejected ones

    std::optional<std::int64_t> rateWelds() const { return percentTenths(rejectedWelds, welds); }
    std::optional<std::int64_t> rateLength() const { return percentTenths(rejectedLengthHundredths, lengthHundredths); }
};

struct Group {
    std::string name; // the welder, the process or the level letter
    Tally tally;
};

// One catalogue row with findings.
struct RowTally {
    int record = 0;        // the catalogue record number, 1 to 89
    std::string reference; // its reference number(s), "5011, 5012"
    std::string name;      // the imperfection
    std::int64_t findings = 0;
    std::int64_t rejected = 0;
    // The share of all rejected findings up to this row in the Pareto
    // order; none when nothing is rejected at all.
    std::optional<std::int64_t> cumulativeTenths;
};

// A weld behind the figures, to list it and open its record.
struct WeldEntry {
    std::string file; // the record file that was read
    std::string id;
    std::string welder;  // kNotGiven when the weld names none
    std::string process; // kNotGiven when the weld names none
    QualityLevel level = QualityLevel::B;
    record::Verdict verdict = record::Verdict::Open;
    std::string date; // JJJJ-MM-TT of the record, empty without one
    std::int64_t lengthHundredths = 0;
    std::vector<int> rows;         // catalogue rows of its findings, each once
    std::vector<int> rejectedRows; // those with a rejected finding, each once
};

struct Skipped {
    std::string file;
    std::string reason;
};

struct Duplicate {
    std::string file;
    std::string sameAs; // the file read first with the same content
};

struct Summary {
    std::size_t read = 0;              // distinct records read
    std::size_t records = 0;           // of them in the figures
    std::size_t outsideDates = 0;      // read, but dated outside the date filter
    std::vector<Skipped> skipped;      // unreadable: not counted
    std::vector<Duplicate> duplicates; // same content as a file read before: counted once
    std::vector<std::string> undated;  // records without a date (left out when filtering by date)
    Tally total;
    std::vector<Group> byWelder, byProcess, byLevel; // sorted by name
    std::vector<RowTally> rows;                      // in Pareto order
    std::vector<WeldEntry> welds;                    // every weld in the figures, in reading order
    bool cancelled = false; // the reading was stopped: the figures are of the files read so far
};

// The record files of the inputs, in order: a file is taken whatever its
// name; a folder is searched recursively for files ending in .vrec, each
// folder once however links lead back into it.  A folder that cannot be read
// is listed in *skipped with its reason.
std::vector<std::filesystem::path> recordFiles(const std::vector<std::filesystem::path>& inputs,
                                               std::vector<Skipped>* skipped);

// Called after each file: done of total; false cancels the reading.
using Progress = std::function<bool(std::size_t done, std::size_t total)>;

// Reads, judges and sums the record files of the inputs.
Summary summarize(const std::vector<std::filesystem::path>& inputs, const Filter& filter,
                  const record::CatalogueRows& rows, const Progress& progress = {});

// The same for record files already found (recordFiles), with what was
// skipped on the way to them.
Summary summarizeFiles(const std::vector<std::filesystem::path>& files, std::vector<Skipped> skipped,
                       const Filter& filter, const record::CatalogueRows& rows, const Progress& progress = {});

} // namespace veltrano::stats
