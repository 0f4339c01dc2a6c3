// Dates and the file signature as the archive PDF writes and recognises
// them, and what the check of its attachment says; built into the program
// and into the archive module alike.
#include "archive/ArchivePdf.h"

namespace veltrano::archive {

namespace {

std::string utcText(std::time_t t, const char* format)
{
    std::tm tm{};
#ifdef _WIN32
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char buffer[40];
    std::strftime(buffer, sizeof buffer, format, &tm);
    return buffer;
}

} // namespace

std::string attachmentFault(const ArchiveFacts& facts, const std::string& attachedSha256)
{
    if (facts.recordSha256.empty())
        return "Das PDF nennt keinen SHA-256 seiner Protokolldatei.";
    if (attachedSha256 != facts.recordSha256)
        return "Die angehängte Protokolldatei ist nicht die gedruckte: ihr SHA-256 ist " + attachedSha256 +
               ", das PDF nennt " + facts.recordSha256 + ".";
    return {};
}

bool looksLikePdf(std::string_view bytes)
{
    return bytes.substr(0, 5) == "%PDF-";
}

std::string pdfDate(std::time_t t)
{
    return utcText(t, "D:%Y%m%d%H%M%SZ");
}

std::string xmpDate(std::time_t t)
{
    return utcText(t, "%Y-%m-%dT%H:%M:%SZ");
}

} // namespace veltrano::archive
