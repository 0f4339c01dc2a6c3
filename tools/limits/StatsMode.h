#pragma once
// veltrano-limits --stats: the rejection rates and the Pareto of the
// imperfections of many inspection records, as a table, JSON or CSV, and
// with --pdf the report the window "Auswertung" exports.

#include "stats/Statistics.h"
#include "stats/StatsText.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace veltrano::limits {

struct StatsOptions {
    enum class Format { Table, Json, Csv };
    std::vector<std::string> inputs; // record files and folders
    stats::Filter filter;
    Format format = Format::Table;
    stats::Table group = stats::Table::Welder; // the table of --format csv
};

// The options of --stats from their texts (null: not given); throws
// UsageError naming the option and what it accepts.
StatsOptions statsOptions(const std::vector<std::string>& inputs, const std::string* from, const std::string* to,
                          const std::string* level, const std::string* format, const std::string* group);

// Writes the report as PDF to target ("-": standard output); false with the
// reason in *error.
using StatsPdfWriter = std::function<bool(const std::string& target, const stats::Summary& summary,
                                          const stats::Filter& filter, std::string* error)>;

struct StatsRun {
    const StatsOptions& options;
    std::filesystem::path catalogue;
    std::string separator;          // of the numbers in the table
    std::optional<std::string> pdf; // the report's target
    bool listing = true;            // whether the figures go to standard output as well
    StatsPdfWriter writePdf;        // empty in a build without the windowed parts
};

// The figures on out, notes and faults on err.  Returns the exit status: 0,
// 2 for a PDF that would replace a file read, 3 for the catalogue, 4 for an
// output that cannot be written, 5 when no record could be read.
int runStats(const StatsRun& run, std::ostream& out, std::ostream& err);

// The three listings.
std::string statsJson(const stats::Summary& summary);
std::string statsTable(const stats::Summary& summary, const stats::Filter& filter, const std::string& separator);

} // namespace veltrano::limits
