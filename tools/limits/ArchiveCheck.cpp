/*
 * Reads the inspection record carried by an archive PDF and collects what the PDF holds other than
 * it claims, as German sentences. readPdfRecord checks every signature against the raw bytes
 * first, then parses the record, then compares the attached record's SHA-256 with what the PDF
 * states. A read error is passed on to the caller unless a signature fault already explains it.
 * verdictFault compares the verdict judged now with the one printed in the PDF and, when they
 * differ, says whether the catalogue's SHA-256 changed.
 */
#include "ArchiveCheck.h"

#include "archive/PdfSignature.h"
#include "record/FileStamp.h"

#include <iterator>

namespace veltrano::limits {

PdfRecord readPdfRecord(std::string_view pdf)
{
    PdfRecord result;
    // The signatures first, from the file's bytes: a changed byte may also
    // have broken what the record is read from.
    for (const archive::SignatureCheck& signature : archive::checkSignatures(pdf)) {
        // A signature without a signer name is reported as "unbekannt".
        const std::string who = signature.signer.empty() ? "unbekannt" : signature.signer;
        if (!signature.intact)
            result.faults.push_back("Das PDF wurde nach dem Unterschreiben verändert (Unterschrift von " + who +
                                    "): " + signature.problem);
        else if (!signature.coversWholeFile)
            result.faults.push_back("Das PDF wurde nach dem Unterschreiben verändert: die Unterschrift von " + who +
                                    " deckt nicht die ganze Datei.");
        else
            result.notes.push_back("unterschrieben von " + who + " am " + signature.signingTime +
                                   "; die Unterschrift ist unversehrt und deckt die ganze Datei; Zertifikat nicht "
                                   "geprüft.");
    }
    // A read error with no signature fault before it is rethrown unchanged. After a broken
    // signature, the error becomes one more fault, `unreadable` is set and `reading` stays
    // default-constructed.
    try {
        result.reading = archive::readArchivePdf(pdf);
    } catch (const archive::ArchiveError& e) {
        if (result.faults.empty())
            throw;
        result.faults.push_back(e.what());
        result.unreadable = true;
        return result;
    }
    // attachmentFault gets the facts the PDF states and the hash of the record bytes it carries; a
    // non-empty string is one more fault.
    if (std::string fault =
            archive::attachmentFault(result.reading.facts, record::sha256Hex(result.reading.record.bytes));
        !fault.empty())
        result.faults.push_back(std::move(fault));
    return result;
}

std::string verdictFault(const PdfRecord& pdf, record::Verdict now, const std::string& catalogueSha256Now)
{
    const archive::ArchiveFacts& facts = pdf.reading.facts;
    const std::string nowKey = record::verdictKey(now);
    // The verdicts agree, so there is nothing to report.
    if (facts.recordVerdict == nowKey)
        return {};
    std::string printed = "unbekannt";
    // The printed key is matched against the keys of the three verdicts; a key that matches none
    // leaves "unbekannt".
    for (const record::Verdict v : {record::Verdict::Accepted, record::Verdict::Open, record::Verdict::Rejected})
        if (facts.recordVerdict == record::verdictKey(v))
            printed = record::verdictWord(v);
    const std::string then = facts.catalogueSha256.empty() ? "nicht genannt" : facts.catalogueSha256;
    const std::string today = catalogueSha256Now.empty() ? "nicht lesbar" : catalogueSha256Now;
    return "Das Ergebnis des Protokolls ist heute " + std::string(record::verdictWord(now)) + ", gedruckt wurde " +
           printed + ". " +
           (then == today ? "Der Katalog ist derselbe (SHA-256 " + today + ")."
                          : "Der Katalog ist ein anderer: SHA-256 damals " + then + ", heute " + today + ".");
}

} // namespace veltrano::limits
