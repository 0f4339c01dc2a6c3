/*
 * Builds the German sentences shown beside a Summary's figures: a note when reading was cancelled,
 * one line of counts, and one line for each skipped, duplicate or undated file. Each function
 * reads only the Summary, except noteLines, which asks the Filter whether dates are filtered.
 */
#include "stats/StatsWords.h"

namespace veltrano::stats {

std::string cancelledText(const Summary& s)
{
    return s.cancelled ? "Abgebrochen: die Zahlen gelten nur f\u00FCr die bis dahin gelesenen Dateien." : "";
}

std::string countsText(const Summary& s)
{
    std::string text = std::to_string(s.records) + " Pr\u00FCfprotokolle in den Zahlen (" + std::to_string(s.read) +
                       " gelesen), " + std::to_string(s.skipped.size()) + " \u00FCbersprungen, " +
                       std::to_string(s.duplicates.size()) + " doppelt (einmal gez\u00E4hlt)";
    // The clauses for files outside the period and files without a date are added only when there
    // are any, so the usual line stays short.
    if (s.outsideDates)
        text += ", " + std::to_string(s.outsideDates) + " au\u00DFerhalb des Zeitraums";
    if (!s.undated.empty())
        text += ", " + std::to_string(s.undated.size()) + " ohne Pr\u00FCfdatum";
    return text;
}

std::vector<std::string> noteLines(const Summary& s, const Filter& filter)
{
    std::vector<std::string> lines;
    for (const auto& skipped : s.skipped)
        lines.push_back("\u00DCbersprungen: " + skipped.file + ": " + skipped.reason);
    for (const auto& d : s.duplicates)
        lines.push_back("Doppelt, einmal gez\u00E4hlt: " + d.file + " (gleicher Inhalt wie " + d.sameAs + ")");
    // Undated files are left out of the figures only under a date filter, so only then does the
    // line say so.
    const std::string undated =
        filter.byDate() ? "Ohne Pr\u00FCfdatum (nicht in den Zahlen): " : "Ohne Pr\u00FCfdatum: ";
    for (const auto& file : s.undated)
        lines.push_back(undated + file);
    return lines;
}

} // namespace veltrano::stats
