#pragma once
// The archive PDF of an inspection record: PDF/A-3b that carries the record
// file it was printed from.
//
// The pages come from the printed record's renderer as PDF/A-1b; this part
// completes that file with qpdf:
//   - the record file is attached byte for byte as an associated file of the
//     document (/AF in the catalogue, /AFRelationship /Source, its MIME type,
//     file name and modification date), listed among the embedded files too;
//   - the XMP metadata is written anew: PDF/A part 3, conformance B, title,
//     creator (program and version) and dates, and in the program's own
//     namespace (described by a PDF/A extension schema) the record's SHA-256,
//     its verdict, the catalogue's SHA-256 and the program version; the
//     document information dictionary says the same;
//   - the header names PDF 1.7, every stream ends on a line of its own.
// Reading it back finds the attached record and what the metadata claims,
// so that the record can be judged again and compared (veltrano-limits
// --check FILE.pdf).  Standard C++, qpdf and OpenSSL only.

#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltrano::archive {

// The MIME type of a record file, as the desktop knows it.
inline constexpr const char* kRecordMimeType = "application/x-veltrano-record";
// The namespace of the program's own metadata in the XMP.
inline constexpr const char* kMetadataNamespace = "http://veltrano.de/ns/pruefprotokoll/1.0/";

// A PDF that cannot be read or completed; the message is German.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A readable PDF that carries no record of this program.
class NoRecordError : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

// What the archive PDF states about itself and the record it carries.
struct ArchiveFacts {
    std::string title;           // the document title, "Prüfprotokoll"
    std::string programVersion;  // "1.0"
    std::time_t created = 0;     // when the PDF was made
    std::string recordSha256;    // of the attached bytes, lower-case hex
    std::string recordVerdict;   // "accepted", "rejected" or "open" (record::verdictKey)
    std::string catalogueSha256; // of the catalogue that gave the limits; empty when unknown
};

// The record file as it is attached.
struct AttachedRecord {
    std::string bytes;    // the file's content, byte for byte
    std::string fileName; // its name without folder, UTF-8
    std::time_t modified = 0;
};

// Completes a PDF/A-1b document to the archive PDF carrying the record.
// Throws ArchiveError when the PDF cannot be read.
std::string completeArchivePdf(std::string_view pdf, const ArchiveFacts& facts, const AttachedRecord& record);

// What an archive PDF holds.
struct ArchiveReading {
    ArchiveFacts facts;    // as the metadata states them (created stays 0)
    AttachedRecord record; // modified: 0 when the PDF does not say
};

// Reads the attached record and the metadata back.  Throws NoRecordError
// for a readable PDF without an attached record of this program, and
// ArchiveError for one that is no PDF at all.
ArchiveReading readArchivePdf(std::string_view pdf);

// What is wrong with the record an archive PDF carries, given the SHA-256 of
// the attached bytes: empty when it is the one the PDF names, else why not,
// in German.
std::string attachmentFault(const ArchiveFacts& facts, const std::string& attachedSha256);

// Whether bytes begin as a PDF file does.
bool looksLikePdf(std::string_view bytes);

// A time as PDF writes dates, "D:20261210143300Z" (UTC), and as XMP does,
// "2026-12-10T14:33:00Z".
std::string pdfDate(std::time_t t);
std::string xmpDate(std::time_t t);

// The time of a date as pdfDate writes it; 0 for any other text.
std::time_t timeOfPdfDate(std::string_view date);

} // namespace veltrano::archive
