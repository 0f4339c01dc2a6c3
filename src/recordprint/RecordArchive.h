#pragma once
// The printed record as archive PDF: the pages drawn as PDF/A-1b by the one
// renderer, then completed to PDF/A-3b carrying the record file itself
// (archive/ArchivePdf.h), and written by the one output writer.  The
// footer of every page and the metadata name the SHA-256 of the attached
// bytes, so paper, PDF and record file can be matched later.

#include "archive/PdfSignature.h"
#include "record/CatalogueRows.h"
#include "record/Record.h"
#include "record/Verdict.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <string>

namespace veltrano::recordprint {

// The record file as it is attached.
struct RecordSource {
    std::string bytes;    // byte for byte as saved
    QString attachedName; // the attachment's file name (no folder)
    QDateTime modified;   // the file's modification time
};

// A record in memory as the program saves it (record::serializeRecord),
// named after its file (recordFile; "Pruefprotokoll.vrec" for a record never
// saved) and modified now.  Throws record::RecordError for a record that
// cannot be saved.
RecordSource savedForm(const record::Record& record, const QString& recordFile);

// What goes into one archive PDF.  The verdict must be the record's own
// (judgeRecord with the decimal comma); recordFile is the file whose name
// the pages print (empty for a record never saved).
struct ArchiveJob {
    const record::Record& record;
    const record::RecordVerdict& verdict;
    const record::CatalogueRows& rows;
    std::string catalogueSha256;
    QString recordFile;
    RecordSource source;
    // Signs the PDF when given: its name and the time stand in the
    // signature field of the last page, which the signature covers.
    const archive::Signer* signer = nullptr;
};

// The archive PDF in memory.  Works without a running application too.
bool makeArchivePdf(QByteArray* pdf, const ArchiveJob& job, QString* error);

// The archive PDF written to fileOrDash ("-": standard output) by the one
// output writer's rules.
bool writeArchivePdf(const QString& fileOrDash, const ArchiveJob& job, QString* error);

} // namespace veltrano::recordprint
