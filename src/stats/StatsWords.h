#pragma once
// What the window "Auswertung", its printed report and veltrano-limits
// --stats say about a Summary beside its figures, in German (UTF-8).

#include "stats/Statistics.h"

#include <string>
#include <vector>

namespace veltrano::stats {

// "Abgebrochen: die Zahlen gelten nur für die bis dahin gelesenen Dateien."
// for a reading that was stopped, else empty.
std::string cancelledText(const Summary& s);

// "3 Prüfprotokolle in den Zahlen (3 gelesen), 1 übersprungen, 1 doppelt
// (einmal gezählt)", and the files outside the dates and without a date
// where there are any.
std::string countsText(const Summary& s);

// One line for each file that is not in the figures, or only once: skipped
// with its reason, the same content twice, without a date (and so left out
// under a date filter).
std::vector<std::string> noteLines(const Summary& s, const Filter& filter);

} // namespace veltrano::stats
