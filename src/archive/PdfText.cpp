// Dates and the file signature as the archive PDF writes and recognises
// them; built into the program and into the archive module alike.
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
