#pragma once
// What the archive PDF's parts share in their work with qpdf: opening a PDF
// held in memory, turning qpdf's faults into German messages, writing the
// file as PDF/A asks for it, and finding the attached record.

#include "archive/ArchivePdf.h"

#include <qpdf/JSON.hh> // before QPDF.hh, which uses JSON as a complete type
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <new>
#include <string>
#include <string_view>

namespace veltrano::archive {

// At most this many bytes are taken from one stream of a PDF (the attached
// record, the metadata): as much as a record file may hold.
inline constexpr std::size_t kMaxStreamBytes = std::size_t(256) * 1024 * 1024;

// Reads pdf (which must outlive q) without repairing it and without
// warnings on the terminal.  Throws ArchiveError for what is no PDF.
void openPdf(QPDF& q, std::string_view pdf);

// Runs work; qpdf's faults leave it as ArchiveError.
template <typename Work>
auto guardedQpdf(Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const ArchiveError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw ArchiveError(std::string("Das PDF ist beschädigt und kann nicht gelesen werden (qpdf meldet: ") +
                           e.what() + ").");
    }
}

// The whole file as PDF/A wants it: PDF 1.7, no object streams, every
// stream's end on a line of its own, an /ID.
std::string writePdf(QPDF& q);

// The entry of the catalogue's /AF that carries a record of this program
// as the document's source; null when there is none.
QPDFObjectHandle attachedRecordEntry(QPDFObjectHandle root);

// A stream's decoded data, at most kMaxStreamBytes (ArchiveError beyond).
std::string boundedStreamData(QPDFObjectHandle stream);

} // namespace veltrano::archive
