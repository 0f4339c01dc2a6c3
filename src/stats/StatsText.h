#pragma once
// The figures of a Summary as CSV, the same for the window's export and
// veltrano-limits --stats --format csv: one table per file, comma
// separated, UTF-8, a header line of the same keys as the JSON output.
// Numbers are written with a point; a rate of a group without judged welds
// is an empty field.

#include "stats/Statistics.h"

#include <optional>
#include <string>
#include <string_view>

namespace veltrano::stats {

enum class Table { Welder, Process, Level, Row };

// "welder", "process", "level", "row": the names of --group.
std::optional<Table> tableFromName(std::string_view name);

std::string csvTable(const Summary& summary, Table table);

// One CSV text field: quoted when it holds a comma, a quote or a line break;
// other control characters become blanks; one that begins with =, +, - or @
// gets a leading apostrophe, so that no spreadsheet runs it as a formula.
std::string csvField(std::string_view text);

} // namespace veltrano::stats
