/*
 * Reads a whole file into a string after checking that it is a regular file no larger than a given
 * bound, and turns each refusal into a German message thrown as RecordError with the file's name.
 * The POSIX path checks type and size by name before opening and again on the open descriptor,
 * then reads in 64 KiB blocks. The Windows path does the same checks through std::filesystem and
 * reads with an ifstream. Both stop once the read text passes the bound, and running out of memory
 * becomes a message too.
 */
#include "record/FileText.h"

#include "files/SystemError.h"
#include "record/RecordFile.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltrano::record {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoMemory = "nicht genug Arbeitsspeicher";

#ifndef _WIN32
// What a file that is not a regular one is, for the message.
std::string notRegular(mode_t mode, const FileNouns& nouns)
{
    // A folder gets the caller's noun phrase, as in "ist ein Ordner, keine Protokolldatei"; every
    // other kind names its type, with a generic phrase for unknown ones.
    if (S_ISDIR(mode))
        return std::string("ist ein Ordner, ") + nouns.notOne;
    std::string what = "keine gewöhnliche Datei";
    if (S_ISFIFO(mode))
        what = "eine benannte Pipe (FIFO)";
    else if (S_ISCHR(mode))
        what = "ein Zeichengerät";
    else if (S_ISBLK(mode))
        what = "ein Blockgerät";
    else if (S_ISSOCK(mode))
        what = "ein Socket";
    return "ist " + what + ", keine gewöhnliche Datei; gelesen werden nur gewöhnliche Dateien";
}

// Closes the descriptor when the scope ends, including when fail throws out of the read loop.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
#endif

std::string tooLarge(std::uintmax_t size, std::uintmax_t maxBytes, const FileNouns& nouns)
{
    return "ist zu groß: " + sizeText(size) + "; " + nouns.one + " darf höchstens " + sizeText(maxBytes) + " groß sein";
}

} // namespace

std::string sizeText(std::uintmax_t bytes)
{
    constexpr std::uintmax_t kMiB = 1024 * 1024;
    const std::string exact = std::to_string(bytes) + " Bytes";
    if (bytes < kMiB)
        return exact;
    // Rounds to the nearest MiB and adds "rund" unless the size is exact. Example: 1572864 bytes
    // give (1572864 + 524288) / 1048576 = 2, so "rund 2 MiB (1572864 Bytes)"; below 1048576 only
    // the exact count appears.
    const std::string mib = std::to_string((bytes + kMiB / 2) / kMiB) + " MiB";
    return (bytes % kMiB ? "rund " + mib : mib) + " (" + exact + ")";
}

std::string readFileText(const fs::path& file, std::uintmax_t maxBytes, const FileNouns& nouns)
{
    const std::string name = file.string();
    // Every refusal throws from here; no partial text is ever returned.
    auto fail = [&](const std::string& message) { throw RecordError(name, 0, 0, "", message); };
    std::string text;
    try {
#ifdef _WIN32
        std::error_code ec;
        const fs::file_status status = fs::status(file, ec);
        // Checked before ec so that a missing file gets the same ENOENT message as on POSIX.
        if (status.type() == fs::file_type::not_found)
            fail("lässt sich nicht öffnen: " + files::germanSystemError(ENOENT));
        if (ec)
            fail("lässt sich nicht öffnen: " + files::germanSystemError(ec));
        if (fs::is_directory(status))
            fail(std::string("ist ein Ordner, ") + nouns.notOne);
        if (!fs::is_regular_file(status))
            fail("ist keine gewöhnliche Datei; gelesen werden nur gewöhnliche Dateien");
        const std::uintmax_t size = fs::file_size(file, ec);
        if (ec)
            fail("lässt sich nicht lesen: " + files::germanSystemError(ec));
        if (size > maxBytes)
            fail(tooLarge(size, maxBytes, nouns));
        std::ifstream in(file, std::ios::binary);
        if (!in)
            fail("lässt sich nicht öffnen");
        text.reserve(static_cast<std::size_t>(size));
        char block[64 * 1024];
        // A short final read fails the stream yet leaves gcount above zero, so its bytes are still
        // appended before the loop ends.
        while (in.read(block, sizeof block) || in.gcount() > 0) {
            text.append(block, static_cast<std::size_t>(in.gcount()));
            if (text.size() > maxBytes)
                fail(tooLarge(text.size(), maxBytes, nouns));
        }
        if (in.bad())
            fail("lässt sich nicht lesen");
#else
        // The kind of file before it is opened: opening a device or a pipe
        // can already wait or have effects.
        struct stat before {};
        if (::stat(file.c_str(), &before) != 0)
            fail("lässt sich nicht öffnen: " + files::germanSystemError(errno));
        if (!S_ISREG(before.st_mode))
            fail(notRegular(before.st_mode, nouns));
        if (static_cast<std::uintmax_t>(before.st_size) > maxBytes)
            fail(tooLarge(static_cast<std::uintmax_t>(before.st_size), maxBytes, nouns));
        // O_NONBLOCK: should the name meanwhile be a pipe, open does not wait.
        Descriptor d;
        // open is repeated while a signal interrupts it.
        do
            d.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        while (d.fd < 0 && errno == EINTR);
        if (d.fd < 0)
            fail("lässt sich nicht öffnen: " + files::germanSystemError(errno));
        struct stat st {};
        // Checked again on the descriptor, because the name may point elsewhere by now; only these
        // values describe the file that is read.
        if (::fstat(d.fd, &st) != 0)
            fail("lässt sich nicht lesen: " + files::germanSystemError(errno));
        if (!S_ISREG(st.st_mode))
            fail(notRegular(st.st_mode, nouns));
        const auto size = static_cast<std::uintmax_t>(st.st_size);
        if (size > maxBytes)
            fail(tooLarge(size, maxBytes, nouns));
        // reserve uses the size from fstat; if that much cannot be had, the bad_alloc or
        // length_error is caught below.
        text.reserve(static_cast<std::size_t>(size));
        char block[64 * 1024];
        while (true) {
            const ssize_t n = ::read(d.fd, block, sizeof block);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail("lässt sich nicht lesen: " + files::germanSystemError(errno));
            }
            if (n == 0)
                break;
            text.append(block, static_cast<std::size_t>(n));
            // A file that grows while it is read stops at the bound too.
            if (text.size() > maxBytes)
                fail(tooLarge(text.size(), maxBytes, nouns));
        }
#endif
    } catch (const std::bad_alloc&) {
        // Memory running out while reserving or appending is reported like any other read failure,
        // still naming the file.
        fail(std::string("lässt sich nicht lesen: ") + kNoMemory);
    } catch (const std::length_error&) {
        fail(std::string("lässt sich nicht lesen: ") + kNoMemory);
    }
    return text;
}

} // namespace veltrano::record
