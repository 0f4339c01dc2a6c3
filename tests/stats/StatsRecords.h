#pragma once
// A small folder of inspection records whose figures are worked out by hand
// in the tests of the statistics, of veltrano-limits --stats and of the
// window "Auswertung".  All welds are butt welds, t = 3.3, b = 12, bw = 2;
// at level C row 13 allows exactly 0.33 mm, a crack (row 1) is never
// allowed, row 10 is allowed and row 20 asks for at least 110°.
//
//   a.vrec (2026-03-01)
//     A1  Meier   135  C  l 100    row 13 0.2 accepted, row 10 accepted  -> accepted
//     A2  Meier   135  C  l 150.5  row 13 0.34 rejected                  -> rejected
//     A3  Schulz  111  C  l 25     row 1 rejected, row 13 0.1 accepted   -> rejected
//   b.vrec (2026-04-15T08:30:00+01:00)
//     B1  Schulz  111  C  l 375    no findings                           -> accepted
//     B2  (none)  135  C  l 80     row 13 without value: open            -> open
//     B3  Meier   135  D  l 100    row 1 rejected                        -> rejected
//   sub/c.vrec (no date)
//     C1  Meier   141  C  l 25     row 1 rejected, row 20 100° rejected  -> rejected
//   sub/copy.vrec   the bytes of a.vrec: counted once
//   broken.vrec     no JSON: skipped with its reason
//   notes.txt       not a record file: not read
//   sub/loop        a link back to the folder: searched once
//
// All of it: 6 judged welds, 4 rejected, 1 open; 775.5 mm judged, 300.5 mm
// rejected: 66.7 % of the welds, 38.7 % of the length (38.749…).
// Meier 4 judged, 3 rejected, 375.5 mm, 275.5 mm: 75.0 %, 73.4 %.
// Schulz 2 judged, 1 rejected, 400 mm, 25 mm: 50.0 %, 6.3 % (6.25 exactly).
// Rows in Pareto order: 1 (3 of 3 findings rejected, 60.0 %), 13 (1 of 4,
// 80.0 %), 20 (1 of 1, 100.0 %), 10 (0 of 1, 100.0 %).

#include <filesystem>
#include <fstream>
#include <string>

namespace veltrano::test {

inline std::string statsWeld(const std::string& id, const std::string& welder, const std::string& process,
                             const std::string& level, const std::string& l, const std::string& findings)
{
    std::string w =
        R"({"id":")" + id + R"(","seam":"butt","level":")" + level + R"(","t":3.3,"l":)" + l + R"(,"b":12,"bw":2,)";
    if (!welder.empty())
        w += R"("welder":")" + welder + R"(",)";
    return w + R"("process":")" + process + R"(","findings":[)" + findings + "]}";
}

inline std::string statsRecord(const std::string& date, const std::string& welds)
{
    std::string r = R"({"format":"veltrano-record","version":1,"inspection":{"order":"A-1")";
    if (!date.empty())
        r += R"(,"date":")" + date + '"';
    return r + R"(},"welds":[)" + welds + "]}\n";
}

inline void writeStatsFile(const std::filesystem::path& file, const std::string& content)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

inline void writeStatsRecords(const std::filesystem::path& dir)
{
    const std::string a = statsRecord(
        "2026-03-01", statsWeld("A1", "Meier", "135", "C", "100", R"({"record":13,"value":0.2},{"record":10})") + "," +
                          statsWeld("A2", "Meier", "135", "C", "150.5", R"({"record":13,"value":0.34})") + "," +
                          statsWeld("A3", "Schulz", "111", "C", "25", R"({"record":1},{"record":13,"value":0.1})"));
    const std::string b =
        statsRecord("2026-04-15T08:30:00+01:00", statsWeld("B1", "Schulz", "111", "C", "375", "") + "," +
                                                     statsWeld("B2", "", "135", "C", "80", R"({"record":13})") + "," +
                                                     statsWeld("B3", "Meier", "135", "D", "100", R"({"record":1})"));
    const std::string c =
        statsRecord("", statsWeld("C1", "Meier", "141", "C", "25", R"({"record":1},{"record":20,"value":100})"));
    writeStatsFile(dir / "a.vrec", a);
    writeStatsFile(dir / "b.vrec", b);
    writeStatsFile(dir / "sub" / "c.vrec", c);
    writeStatsFile(dir / "sub" / "copy.vrec", a);
    writeStatsFile(dir / "broken.vrec", "{\"format\":");
    writeStatsFile(dir / "notes.txt", a);
    std::error_code ec;
    std::filesystem::create_directory_symlink(dir, dir / "sub" / "loop", ec);
}

} // namespace veltrano::test
