#include "ArchiveCheck.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace veltrano::limits {

PdfRecord readPdfRecord(std::string_view pdf)
{
    PdfRecord result;
    result.reading = archive::readArchivePdf(pdf);
    const archive::ArchiveFacts& facts = result.reading.facts;
    const std::string attached = archive::sha256Hex(result.reading.record.bytes);
    if (facts.recordSha256.empty())
        result.faults.push_back("Das PDF nennt keinen SHA-256 seiner Protokolldatei.");
    else if (attached != facts.recordSha256)
        result.faults.push_back("Die angehängte Protokolldatei ist nicht die gedruckte: ihr SHA-256 ist " + attached +
                                ", das PDF nennt " + facts.recordSha256 + ".");
    return result;
}

std::string verdictFault(const PdfRecord& pdf, record::Verdict now, const std::string& catalogueSha256Now)
{
    const archive::ArchiveFacts& facts = pdf.reading.facts;
    const std::string nowKey = record::verdictKey(now);
    if (facts.recordVerdict == nowKey)
        return {};
    std::string printed = "unbekannt";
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

std::string fileSha256(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return {};
    return archive::sha256Hex(content.view());
}

} // namespace veltrano::limits
