// The archive PDF of a large record beside the plain PDF of the same pages:
// a record of 200 welds with 10 findings each, laid out once, then written
// as plain PDF (Qt alone) and as archive PDF (PDF/A-1b from Qt, completed to
// PDF/A-3b with the record attached by qpdf).  Prints the best of five runs
// of each and their ratio; the archive PDF should take at most 1.2 times the
// plain one.
#include "BenchRecords.h"
#include "catalogue/Catalogue.h"
#include "print/PdfOutput.h"
#include "record/CatalogueRows.h"
#include "record/RecordFile.h"
#include "recordprint/RecordArchive.h"
#include "recordprint/RecordPrint.h"

#include <QByteArray>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

using namespace veltrano;

namespace {

// 200 welds of 10 findings with their places, as an inspector writes them.
std::string bigRecord(int welds, int findings)
{
    return veltrano::bench::bigRecord(welds, findings,
                            [](std::ostream& s, int, int f) { s << R"(,"location":"Lage )" << f << '"'; });
}

double bestMilliseconds(const std::function<bool()>& run)
{
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!run()) {
            std::fprintf(stderr, "the PDF could not be made\n");
            std::exit(1);
        }
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Catalogue catalogue(VELTRANO_BENCH_CATALOGUE);
    catalogue.Open();
    const record::CatalogueRowsOf<Catalogue> rows(catalogue);
    const std::string text = bigRecord(200, 10);
    const record::Record r = record::parseRecord(text, "bench.vrec");
    const record::RecordVerdict verdict = record::judgeRecord(r, rows);

    recordprint::RecordPrintInfo info;
    info.programVersion = recordprint::programVersion();
    info.printed = QDateTime::currentDateTime();
    QByteArray pdf;
    std::size_t plainSize = 0, archiveSize = 0;
    const double plain = bestMilliseconds([&] {
        // The same work as the plain PDF of the pages did before: layout and Qt's writer.
        const auto pages = recordprint::layoutRecord(r, verdict, rows, info);
        const bool ok = print::renderPdf(&pdf, recordprint::kRecordPrintTitle, static_cast<int>(pages.size()),
                                         recordprint::recordPages(pages), nullptr);
        plainSize = static_cast<std::size_t>(pdf.size());
        return ok;
    });
    const double archive = bestMilliseconds([&] {
        recordprint::RecordSource source;
        source.bytes = text;
        source.attachedName = QStringLiteral("bench.vrec");
        source.modified = QDateTime::currentDateTime();
        const bool ok = recordprint::makeArchivePdf(&pdf, {r, verdict, rows, "", QString(), source}, nullptr);
        archiveSize = static_cast<std::size_t>(pdf.size());
        return ok;
    });
    std::printf("record of 200 welds x 10 findings (%zu bytes)\n", text.size());
    std::printf("plain PDF:   %8.1f ms  %9zu bytes\n", plain, plainSize);
    std::printf("archive PDF: %8.1f ms  %9zu bytes\n", archive, archiveSize);
    std::printf("ratio:       %8.2f  (goal: at most 1.20)\n", archive / plain);
    return 0;
}
