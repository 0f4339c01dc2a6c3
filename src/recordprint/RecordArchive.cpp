/*
 * Turns an inspection record into its archive PDF. savedForm captures the record's saved bytes,
 * name and time, and makeArchivePdf lays out the pages with layoutRecord and renders them as
 * PDF/A-1b. It then completes that output to an archive that carries those bytes and facts about
 * hashes, verdict and time, and signs it when a signer is given. One timestamp serves the page
 * footer, the metadata and the signature. writeArchivePdf builds the whole document in memory
 * before handing it to the output writer. Failures return false with a German message in *error
 * when the caller passed one.
 */
#include "recordprint/RecordArchive.h"

#include "archive/ArchivePdf.h"
#include "print/GuiApplicationScope.h"
#include "print/OutputFile.h"
#include "print/PdfOutput.h"
#include "record/FileStamp.h"
#include "record/RecordFile.h"
#include "recordprint/RecordPrint.h"

#include <QFileInfo>

#include <new>

namespace veltrano::recordprint {

namespace {

// Fills the caller's error slot only when one was passed, and returns false so call sites can end
// with return fail(...).
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The field the inspector signs in, in PDF points from the bottom-left
// corner of its page.
archive::SignatureField signatureField(const std::vector<PrintPage>& pages)
{
    // There are 72 points per inch and 25.4 mm per inch, so 25.4 mm becomes 72 pt.
    constexpr double kPointsPerMm = 72.0 / 25.4;
    archive::SignatureField field;
    // Only the last page with a field is kept; a layout with no field leaves the field as
    // default-constructed.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (const auto& box = pages[i].signatureField) {
            field.pageIndex = static_cast<int>(i);
            field.left = box->leftMm * kPointsPerMm;
            field.right = box->rightMm * kPointsPerMm;
            // The layout measures down from the top edge, PDF measures up from the bottom, so each
            // vertical edge is flipped against the page height.
            field.top = (kPageHeightMm - box->topMm) * kPointsPerMm;
            field.bottom = (kPageHeightMm - box->bottomMm) * kPointsPerMm;
        }
    }
    return field;
}

} // namespace

RecordSource savedForm(const record::Record& record, const QString& recordFile)
{
    RecordSource source;
    // These bytes are hashed for the footer and attached, so the attachment matches the
    // fingerprint printed on every page.
    source.bytes = record::serializeRecord(record);
    source.attachedName =
        recordFile.isEmpty() ? QStringLiteral("Pruefprotokoll.vrec") : QFileInfo(recordFile).fileName();
    source.modified = QDateTime::currentDateTime();
    return source;
}

bool makeArchivePdf(QByteArray* pdf, const ArchiveJob& job, QString* error)
{
    const print::GuiApplicationScope app; // the layout measures with fonts
    if (!app.usable())
        return fail(error, QStringLiteral("Die PDF-Ausgabe braucht eine grafische Anwendung."));
    // One instant serves as print time, signing time, archive creation time and signature time, so
    // all of them agree.
    const QDateTime now = QDateTime::currentDateTime();
    RecordPrintInfo info;
    info.programVersion = programVersion();
    info.catalogueSha256 = QString::fromStdString(job.catalogueSha256);
    // The hash is taken over the same bytes that are attached below.
    info.recordSha256 = QString::fromStdString(record::sha256Hex(job.source.bytes));
    info.printed = now;
    info.fileName = job.recordFile; // the layout prints its name only
    if (job.signer) {
        info.signer = QString::fromStdString(job.signer->name());
        info.signedAt = now;
    }
    const std::vector<PrintPage> pages = layoutRecord(job.record, job.verdict, job.rows, info);
    QByteArray pages1b;
    if (!print::renderPdf(&pages1b, kRecordPrintTitle, static_cast<int>(pages.size()), recordPages(pages), error,
                          print::PdfStandard::PdfA1b))
        return false;

    archive::ArchiveFacts facts;
    facts.title = kRecordPrintTitle.toStdString();
    facts.programVersion = info.programVersion.toStdString();
    facts.created = now.toSecsSinceEpoch();
    facts.recordSha256 = info.recordSha256.toStdString();
    facts.recordVerdict = record::verdictKey(job.verdict.verdict);
    facts.catalogueSha256 = job.catalogueSha256;
    archive::AttachedRecord attached;
    attached.bytes = job.source.bytes;
    attached.fileName = job.source.attachedName.toStdString();
    attached.modified = job.source.modified.toSecsSinceEpoch();
    // Only ArchiveError becomes a message here; any other exception leaves this function.
    try {
        std::string archive =
            archive::completeArchivePdf(std::string_view(pages1b.constData(), pages1b.size()), facts, attached);
        // Signing comes after completion, so the signature covers the finished archive including
        // the attachment.
        if (job.signer)
            archive = archive::signPdf(archive, *job.signer, signatureField(pages), facts.created);
        *pdf = QByteArray(archive.data(), static_cast<qsizetype>(archive.size()));
    } catch (const archive::ArchiveError& e) {
        return fail(error,
                    QStringLiteral("Das Archiv-PDF kann nicht erstellt werden: %1").arg(QString::fromUtf8(e.what())));
    }
    return true;
}

bool writeArchivePdf(const QString& fileOrDash, const ArchiveJob& job, QString* error)
{
    // The whole document first: a document that cannot be made touches no
    // file, and the target receives it in one piece.
    QByteArray pdf;
    if (!makeArchivePdf(&pdf, job, error))
        return false;
    return print::writeOutput(fileOrDash, pdf, error);
}

} // namespace veltrano::recordprint
