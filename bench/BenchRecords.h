#pragma once
// The record the record benchmarks read, judge and print: welds of both seam
// types and all three levels, with findings over the whole catalogue
// (formula rows, angles, short imperfections and verdict texts).

#include <ostream>
#include <sstream>
#include <string>

namespace veltrano::bench {

// more(s, weld, finding) writes the finding's members after its measured
// value, each starting with a comma.
template <typename More>
std::string bigRecord(int welds, int findings, More more)
{
    std::ostringstream s;
    s << R"({"format":"veltrano-record","version":1,"inspection":{"order":"A-4711"},"welds":[)";
    for (int w = 0; w < welds; ++w) {
        s << (w ? "," : "") << R"({"id":"N)" << w << R"(","seam":")" << (w % 2 ? "fillet" : "butt") << R"(","level":")"
          << "BCD"[w % 3] << R"(","t":)" << 3 + (w % 40) * 0.25 << R"(,"l":)" << 50 + w % 200
          << R"(,"b":12,"bw":2,"findings":[)";
        for (int f = 0; f < findings; ++f) {
            s << (f ? "," : "") << R"({"record":)" << 1 + (w * findings + f) % 89 << R"(,"value":"0,)" << (w + f) % 100
              << '"';
            more(s, w, f);
            s << '}';
        }
        s << "]}";
    }
    s << "]}";
    return s.str();
}

} // namespace veltrano::bench
