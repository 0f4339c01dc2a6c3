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

std::time_t timeOfPdfDate(std::string_view date)
{
    if (date.size() != 17 || date.substr(0, 2) != "D:" || date[16] != 'Z')
        return 0;
    int field[6] = {};
    const int width[6] = {4, 2, 2, 2, 2, 2};
    std::size_t at = 2;
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < width[i]; ++k, ++at) {
            if (date[at] < '0' || date[at] > '9')
                return 0;
            field[i] = field[i] * 10 + (date[at] - '0');
        }
    }
    std::tm tm{};
    tm.tm_year = field[0] - 1900;
    tm.tm_mon = field[1] - 1;
    tm.tm_mday = field[2];
    tm.tm_hour = field[3];
    tm.tm_min = field[4];
    tm.tm_sec = field[5];
#ifdef _WIN32
    const std::time_t t = _mkgmtime(&tm);
#else
    const std::time_t t = timegm(&tm);
#endif
    // Only a date that pdfDate would write back the same.
    return t > 0 && pdfDate(t) == date ? t : 0;
}

} // namespace veltrano::archive
