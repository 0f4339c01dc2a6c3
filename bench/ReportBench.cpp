// The report to PDF beside a plain QPdfWriter program that draws the same
// number of text items (the same texts, fonts and places, memos on one line)
// on three A4 pages.  The report should take at most 1.5 times as long.
//
// Then the whole processes: `veltrano-limits --pdf` for the report's weld
// (start, catalogue, evaluation, report, PDF) beside bare_pdf_writer, a Qt
// GUI program that only writes the same texts with QPdfWriter; their wall
// and CPU time per run, and the ratio.
//
//   ./build/bin/report_bench --benchmark_enable_random_interleaving=true

#include "BenchProcess.h"
#include "report/ReportRenderer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace veltrano;
using namespace veltrano::report;

namespace {

// Builds the report parameters for one fixed weld: cache slots 1 up to kCacheSize - 1 get "(i %
// 9),5 mm" (slot 12 gives "3,5 mm"), slot 0 stays empty, and slots 30 and 35 get long sentences
// instead, so kCacheSize must be above 35.
ReportParameters sampleParameters()
{
    std::array<std::string, EvaluationState::kCacheSize> cache{};
    for (int i = 1; i < EvaluationState::kCacheSize; ++i)
        cache[static_cast<std::size_t>(i)] = std::to_string(i % 9) + ",5 mm";
    cache[30] = "Kurze Unregelmäßigkeiten: h ≤ 0,2 t, max. 2 mm; bei mehreren Lagen je Lage";
    cache[35] = "Zulässigkeit abhängig von der Anwendung";
    ReportInputs in;
    in.seamText = "Stumpfnaht";
    in.levelText = "C (mittel)";
    in.md = "10,00";
    in.nl = "100,00";
    in.nb = "12,00";
    in.wb = "2,00";
    in.t = 10.0f;
    return buildReportParameters(in, cache);
}

// One drawText call: the point in millimetres from the page's top left corner, its font and its
// text.
struct PlainItem {
    double xMm, yMm;
    QFont font;
    QString text;
};

// The texts that the report prints, flattened into plain items per page.
std::vector<std::vector<PlainItem>> plainItems(const ReportParameters& params)
{
    // One vector per layout page, pushed even when empty, so page index p here is page p of the
    // report.
    std::vector<std::vector<PlainItem>> pages;
    for (const ReportPage& page : evaluationReportLayout().pages) {
        std::vector<PlainItem> items;
        for (const ReportItem& item : page.items) {
            // Lines are skipped because only text items are compared; static texts print as
            // written, the others are looked up by their text in params, and empty results are
            // dropped.
            if (item.kind == ItemKind::Line)
                continue;
            const QString text = item.kind == ItemKind::StaticText ? item.text : params.value(item.text);
            if (!text.isEmpty())
                items.push_back({item.leftMm, item.topMm + 4.0, reportFont(item.font), text});
        }
        pages.push_back(std::move(items));
    }
    return pages;
}

// The report's own writer into an in-memory buffer; pdf_bytes keeps the size from the last
// iteration.
void BM_ReportToPdf(benchmark::State& state)
{
    const ReportParameters params = sampleParameters();
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!writeReportPdf(&buffer, params, &error))
            state.SkipWithError(error.toUtf8().constData());
        bytes = buffer.size();
        benchmark::DoNotOptimize(buffer.data().data());
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond);

// The in-process yardstick, drawing the same steps as bare_pdf_writer; at resolution 1200 one
// millimetre is about 47.24 device units.
void BM_PlainPdfWriter(benchmark::State& state)
{
    const auto pages = plainItems(sampleParameters());
    std::size_t count = 0;
    for (const auto& p : pages)
        count += p.size();
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(1200);
        QPainter painter(&writer);
        const double pxPerMm = writer.logicalDpiX() / 25.4;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // A new page only between pages, so three item lists give three pages.
            if (i > 0)
                writer.newPage();
            for (const PlainItem& item : pages[i]) {
                painter.setFont(item.font);
                painter.drawText(QPointF(item.xMm * pxPerMm, item.yMm * pxPerMm), item.text);
            }
        }
        painter.end();
        bytes = buffer.size();
        benchmark::DoNotOptimize(buffer.data().data());
    }
    state.counters["text_items"] = static_cast<double>(count);
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PlainPdfWriter)->Unit(benchmark::kMillisecond);

// ---- whole processes ---------------------------------------------------------

using bench::ProcessRun;

// The inverse of bare_pdf_writer's unescaped: each character is mapped once, so a real tab becomes
// the two characters \t and a backslash becomes \\, and nothing is escaped twice.
QString escaped(const QString& s)
{
    QString out;
    for (const QChar c : s) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

// The report's texts for bare_pdf_writer, in a temporary file.
const std::string& itemsFile()
{
    // Written once per process by the static's initializer; the page index starts at 0, which is
    // the page bare_pdf_writer starts on.
    static const std::string file = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "veltrano-report-bench-items.txt").string();
        std::ofstream out(path, std::ios::binary);
        const auto pages = plainItems(sampleParameters());
        for (std::size_t p = 0; p < pages.size(); ++p)
            for (const PlainItem& item : pages[p])
                out << p << '\t' << item.xMm << '\t' << item.yMm << '\t' << item.font.toString().toStdString() << '\t'
                    << escaped(item.text).toStdString() << '\n';
        return path;
    }();
    return file;
}

// Every measured child run, keyed by "tool" or "bare" and kept across all repetitions, so
// printProcessRatio can take medians once the benchmarks end.
std::map<std::string, std::vector<ProcessRun>>& processRuns()
{
    static std::map<std::string, std::vector<ProcessRun>> all;
    return all;
}

// The iteration time is the child's wall time from runProcess, not the loop's own time; any
// nonzero exit skips the benchmark and stops its loop, so later runs are not recorded.
void wholeProcess(benchmark::State& state, const std::string& name, const std::vector<std::string>& args)
{
    auto& runs = processRuns()[name];
    for (auto _ : state) {
        const ProcessRun r = bench::runProcess(args);
        if (r.status != 0) {
            state.SkipWithError((args[0] + " failed").c_str());
            return;
        }
        state.SetIterationTime(static_cast<double>(r.wallNanoseconds) * 1e-9);
        runs.push_back(r);
    }
}

// Both whole-process benchmarks write to this one path, each overwriting the last PDF.
const std::string kPdfOut = (std::filesystem::temp_directory_path() / "veltrano-report-bench.pdf").string();

void BM_ProcessToolPdf(benchmark::State& state)
{
    // The weld of the sample report: butt weld, level C, t 10, l 100, b 12, bw 2.
    wholeProcess(state, "tool",
                 {VELTRANO_BENCH_LIMITS_TOOL, "--seam", "butt", "--level", "C", "--t", "10", "--l", "100", "--b", "12",
                  "--bw", "2", "--pdf", kPdfOut});
}
// 10 iterations in each of 5 repetitions, giving 50 runs under "tool".
BENCHMARK(BM_ProcessToolPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Repetitions(5);

void BM_ProcessBarePdfWriter(benchmark::State& state)
{
    wholeProcess(state, "bare", {VELTRANO_BENCH_BARE_PDF_WRITER, itemsFile(), kPdfOut});
}
BENCHMARK(BM_ProcessBarePdfWriter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Repetitions(5);

// Takes a copy so sorting leaves the caller's values alone; for an even count it picks the upper
// middle value, so {1, 2, 3, 4} gives 3, and an empty list gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void printProcessRatio()
{
    auto& runs = processRuns();
    // Prints nothing unless both processes ran, for instance when a filter selected only one of
    // them.
    if (runs["tool"].empty() || runs["bare"].empty())
        return;
    // Collects one figure from every run of a name and returns its median.
    auto of = [&](const char* name, auto figure) {
        std::vector<double> v;
        for (const ProcessRun& r : runs[name])
            v.push_back(figure(r));
        return median(v);
    };
    const auto wall = [](const ProcessRun& r) { return static_cast<double>(r.wallNanoseconds) * 1e-6; };
    const auto cpu = [](const ProcessRun& r) { return r.cpuMs; };
    // Wall time is converted from nanoseconds to milliseconds so it shares a unit with the CPU
    // time.
    const double toolWall = of("tool", wall), bareWall = of("bare", wall);
    const double toolCpu = of("tool", cpu), bareCpu = of("bare", cpu);
    std::printf("\nmedians over %zu and %zu runs\n", runs["tool"].size(), runs["bare"].size());
    std::printf("veltrano-limits --pdf: %.1f ms wall, %.1f ms CPU; bare QPdfWriter program: %.1f ms wall, %.1f ms CPU; "
                "ratio %.2f wall, %.2f CPU\n",
                toolWall, toolCpu, bareWall, bareCpu, toolWall / bareWall, toolCpu / bareCpu);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is set before QGuiApplication exists, unless the caller already chose
    // one, so the bench runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Runs after all benchmarks and before Shutdown, when processRuns holds every repetition.
    printProcessRatio();
    benchmark::Shutdown();
    return 0;
}
