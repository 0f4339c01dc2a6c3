// Speed of the evaluation of many records: 10,000 record files of 10 welds
// each (three findings a weld, welders and processes mixed, a tenth of the
// welds rejected), written into a temporary folder once, then found, read,
// judged against the shipped catalogue and summed as the window "Auswertung"
// and veltrano-limits --stats do.  Prints records per second.
#include "catalogue/Catalogue.h"
#include "record/CatalogueRows.h"
#include "stats/Statistics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace veltrano;

namespace {

constexpr int kRecords = 10000;
constexpr int kWelds = 10;

std::string weld(int record, int w, std::mt19937& random)
{
    static const char* const welders[] = {"Meier", "Schulz", "Becker", "Wagner", "Hoffmann", "Koch"};
    static const char* const processes[] = {"111", "135", "136", "141"};
    std::string findings;
    for (int f = 0; f < 3; ++f) {
        // Undercut at t = 10 and level C: 0.5 mm allowed; one finding in thirty a little above.
        const bool over = random() % 30 == 0;
        findings += std::string(f ? "," : "") + R"({"record":13,"value":)" + (over ? "0.6" : "0.3") + "}";
    }
    return std::string(R"({"id":"N)") + std::to_string(w + 1) + R"(","seam":"butt","level":"C","t":10,"l":)" +
           std::to_string(100 + (record + w) % 400) + R"(.5,"b":12,"bw":2,"welder":")" + welders[random() % 6] +
           R"(","process":")" + processes[random() % 4] + R"(","findings":[)" + findings + "]}";
}

// The records in a folder of their own, removed when the benchmark ends.
class RecordFolder {
public:
    RecordFolder()
    {
        std::random_device seed;
        m_dir = std::filesystem::temp_directory_path() / ("veltrano-stats-bench-" + std::to_string(seed()));
        std::mt19937 random(4711);
        for (int r = 0; r < kRecords; ++r) {
            std::string text = R"({"format":"veltrano-record","version":1,"inspection":{"order":"A-)" +
                               std::to_string(r) + R"(","date":"2026-)" + (r % 12 < 9 ? "0" : "") +
                               std::to_string(r % 12 + 1) + R"(-15"},"welds":[)";
            for (int w = 0; w < kWelds; ++w)
                text += (w ? "," : "") + weld(r, w, random);
            const auto sub = m_dir / ("folder" + std::to_string(r % 20));
            std::filesystem::create_directories(sub);
            std::ofstream(sub / ("record" + std::to_string(r) + ".vrec"), std::ios::binary) << text << "]}\n";
        }
    }
    ~RecordFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& path() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

void BM_SummarizeFolder(benchmark::State& state)
{
    Catalogue catalogue(VELTRANO_BENCH_CATALOGUE);
    catalogue.Open();
    const record::CatalogueRowsOf<Catalogue> rows(catalogue);
    const RecordFolder written;
    const auto& folder = written.path();
    std::size_t records = 0;
    for (auto _ : state) {
        const stats::Summary summary = stats::summarize({folder}, {}, rows);
        records = summary.records;
        benchmark::DoNotOptimize(summary.total.welds);
    }
    if (records != static_cast<std::size_t>(kRecords))
        state.SkipWithError("not every record was read");
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(records) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SummarizeFolder)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
