#pragma once
// The verdicts of an inspection record: per finding, per weld, per record.
//
// A numeric limit is the level's rule evaluated exactly in decimal on the
// weld's dimensions as written, and a measured value is accepted when it does
// not exceed it (the angle rows "α ≥ N°" ask for at least N°).  Texts that
// are verdicts decide by themselves ("nicht zulässig", "zulässig"); a finding
// that cannot belong to the weld ("nicht zutreffend") stays open; every other
// text needs the inspector's judgement.  Rows for short imperfections
// ("Kurze Unregelmäßigkeiten") also check the finding's length.  Only a row
// with a numeric limit (in mm, mm² or degrees) needs a measured value; a
// finding without a catalogue row stays open.

#include "record/CatalogueRows.h"
#include "record/Record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano::record {

enum class Verdict { Accepted, Open, Rejected };

// Rejected outweighs open, open outweighs accepted.
constexpr Verdict worse(Verdict a, Verdict b)
{
    return a > b ? a : b;
}

// "accepted", "rejected", "open": the words of the JSON output.
const char* verdictKey(Verdict v);
// "angenommen", "zurückgewiesen", "offen": the words a person reads.
const char* verdictWord(Verdict v);

enum class Bound { None, Max, Min };

// The reasons of a finding that waits for an entry: no catalogue row chosen
// yet, and no measured value for a row with a numeric limit.
inline constexpr const char* kChooseRow = "Katalogzeile w\u00E4hlen";
inline constexpr const char* kGiveValue = "Messwert angeben";

struct FindingVerdict {
    std::optional<int> record; // none while no catalogue row is chosen
    Verdict verdict = Verdict::Open;
    std::optional<ExactNumber> limit; // numeric rows: the exact limit
    Bound bound = Bound::None;        // Max: value <= limit; Min: value >= limit
    std::string unit;                 // "mm", "mm²" or "°" with a limit
    std::string limitText;            // the catalogue's limit text that was read
    bool belongs = true;              // false: the row cannot belong to this weld ("nicht zutreffend")
    bool inspectorDecides = false;    // the row's text sets no limit: the inspector's judgement decides
    std::string reason;
};

struct WeldVerdict {
    Verdict verdict = Verdict::Accepted;
    std::string reason;
    std::vector<FindingVerdict> findings;
};

struct RecordVerdict {
    Verdict verdict = Verdict::Accepted;
    std::string reason;
    std::vector<WeldVerdict> welds;
};

// The quality level whose catalogue text judges a finding of the row on the
// weld: the weld's own, or C for the rows a welder test judges on the
// level-C text.
QualityLevel textLevel(const Weld& weld, int record);

// The decimal separator is that of the numbers in the reasons.
FindingVerdict judgeFinding(const Weld& weld, const Finding& finding, const CatalogueRows& rows,
                            std::string_view decimalSeparator = ",");
WeldVerdict judgeWeld(const Weld& weld, const CatalogueRows& rows, std::string_view decimalSeparator = ",");
RecordVerdict judgeRecord(const Record& record, const CatalogueRows& rows, std::string_view decimalSeparator = ",");
// The verdicts and reasons of the record and of its welds as judgeRecord
// gives them, without those of the findings (every WeldVerdict::findings is
// empty): enough for the exit status, and for a listing that judges a weld's
// findings as it writes them (writeCheck), so that the findings' verdicts of
// a large record are never all in memory.
RecordVerdict judgeRecordWelds(const Record& record, const CatalogueRows& rows,
                               std::string_view decimalSeparator = ",");

// A quantity as the reasons write it: "0,33 mm", "18 mm²", "150°".
std::string quantityText(const ExactNumber& n, std::string_view unit, std::string_view decimalSeparator);

// A numeric limit with its direction, as the window and the printed record
// show it: "≤ 0,33 mm" for a maximum, "≥ 110°" for a minimum (no sign for
// Bound::None).  Sign, number and unit are joined by no-break spaces, so a
// narrow column never puts them on two lines.
std::string boundedLimitText(const ExactNumber& limit, Bound bound, std::string_view unit,
                             std::string_view decimalSeparator);

} // namespace veltrano::record
