#pragma once
// veltrano-limits --check FILE.pdf: the record an archive PDF carries, and
// whether the PDF holds what it claims (the attached record's SHA-256, the
// printed verdict, an intact signature).

#include "archive/ArchivePdf.h"
#include "record/Verdict.h"

#include <string>
#include <vector>

namespace veltrano::limits {

struct PdfRecord {
    archive::ArchiveReading reading;
    std::vector<std::string> faults; // what the PDF holds other than it claims, in German
    std::vector<std::string> notes;  // what a reader should know (the signature), in German
    bool unreadable = false;         // a signed PDF changed so much that its record cannot be read
};

// Reads the record out of an archive PDF and checks the claims that need no
// judging: every signature (intact, covering the whole file) and the
// attachment's SHA-256.  Throws archive::NoRecordError for a PDF without a
// record of this program and archive::ArchiveError for one that cannot be
// read, unless a broken signature already says why (then `unreadable`).
PdfRecord readPdfRecord(std::string_view pdf);

// The verdict judged now against the one printed; empty when they agree.
// A difference names the catalogue's SHA-256 then and now.
std::string verdictFault(const PdfRecord& pdf, record::Verdict now, const std::string& catalogueSha256Now);

} // namespace veltrano::limits
