#include "files/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltrano::files {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryPrefix = ".veltrano-save-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;
// With 64 random bits a name is taken only by a left-over file; a few more
// attempts get past those.
constexpr int kAttempts = 20;

std::error_code lastError(int fallback = 0)
{
    return {errno != 0 ? errno : fallback, std::generic_category()};
}

std::string temporaryName(std::random_device& random)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::uint64_t bits = (std::uint64_t(random()) << 32) ^ random();
    std::string name(kTemporaryPrefix);
    for (std::size_t i = 0; i < kTemporaryDigits; ++i, bits >>= 4)
        name += hex[bits & 15];
    name += kTemporarySuffix;
    return name;
}

Replacement failure(ReplaceStep step, std::error_code error)
{
    Replacement r;
    r.failed = step;
    r.error = error;
    return r;
}

#ifndef _WIN32
// After the rename, the folder's entry reaches the disk too; a file system
// that cannot flush a folder is no failure, nor is a folder that cannot be
// opened for it.
std::error_code flushFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const bool flushed = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const std::error_code error = flushed ? std::error_code() : lastError(EIO);
    ::close(fd);
    return error;
}
#endif

} // namespace

#ifndef _WIN32
std::error_code writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), std::size_t(1) << 20));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return lastError(EIO);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::error_code closeChecked(int fd)
{
    // After EINTR Linux has closed it.
    if (::close(fd) == 0 || errno == EINTR)
        return {};
    return lastError(EIO);
}
#endif

FinalTarget followLinks(const fs::path& file)
{
    FinalTarget result;
    result.path = file;
    for (int links = 0;; ++links) {
        const fs::file_status status = fs::symlink_status(result.path, result.error);
        // A name that is not there, or a path through something that is no
        // folder: what the write makes of it is the caller's to report.
        if (status.type() == fs::file_type::not_found) {
            result.error.clear();
            return result;
        }
        if (result.error || status.type() != fs::file_type::symlink)
            return result;
        if (links == kMostLinks) {
            result.error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return result;
        }
        const fs::path to = fs::read_symlink(result.path, result.error);
        if (result.error)
            return result;
        result.path = to.is_absolute() ? to : result.path.parent_path() / to;
    }
}

bool isReplacementTemporary(std::string_view name)
{
    if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix)
        return false;
    return name.substr(kTemporaryPrefix.size(), kTemporaryDigits).find_first_not_of("0123456789abcdef") ==
           std::string_view::npos;
}

Replacement replaceWhole(const fs::path& target, std::string_view content, Existing existing)
{
    const fs::path folder = target.parent_path();
    std::random_device random;
    fs::path temporary;
#ifdef _WIN32
    std::FILE* out = nullptr;
    for (int attempt = 0; attempt < kAttempts && !out; ++attempt) {
        temporary = folder / temporaryName(random);
        out = _wfopen(temporary.c_str(), L"wbx");
        if (!out && errno != EEXIST)
            break;
    }
    if (!out)
        return failure(ReplaceStep::Create, lastError());
    const bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size() &&
                         std::fflush(out) == 0 && _commit(_fileno(out)) == 0;
    const std::error_code writeError = lastError();
    const bool closed = std::fclose(out) == 0;
    std::error_code ec;
    if (!written || !closed) {
        const std::error_code error = written ? lastError() : writeError;
        fs::remove(temporary, ec);
        return failure(ReplaceStep::Write, error);
    }
    if (existing == Existing::Yes)
        fs::permissions(temporary, fs::status(target, ec).permissions(), ec);
    Replacement result;
#else
    int fd = -1;
    for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt) {
        temporary = folder / temporaryName(random);
        // Only the owner can read it until it has the target's mode; a new
        // file gets the mode the umask leaves.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    existing == Existing::Yes ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return failure(ReplaceStep::Create, lastError());
    // Held until the file is closed: a cleanup of left-over temporaries
    // does not take it for one.
    ::flock(fd, LOCK_EX | LOCK_NB);
    const auto abandon = [&](ReplaceStep step) {
        const std::error_code error = lastError(EIO);
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(step, error);
    };
    if (existing == Existing::Yes) {
        struct stat st {};
        if (::stat(target.c_str(), &st) != 0)
            return abandon(ReplaceStep::ReadMode);
        // Owner and group where the process may set them; failing that,
        // the group at least, else the user's own.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
        }
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            return abandon(ReplaceStep::KeepMode);
    }
    if (writeAll(fd, content))
        return abandon(ReplaceStep::Write); // errno still says why
    if (::fsync(fd) != 0)
        return abandon(ReplaceStep::Sync);
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        return abandon(ReplaceStep::Write);
    // The content is on the disk already.
    if (const std::error_code error = closeChecked(fd)) {
        ::unlink(temporary.c_str());
        return failure(ReplaceStep::Close, error);
    }
    Replacement result;
    result.modified = static_cast<std::int64_t>(written.st_mtim.tv_sec) * 1000000000 + written.st_mtim.tv_nsec;
#endif
    std::error_code renamed;
    fs::rename(temporary, target, renamed);
    if (renamed) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure(ReplaceStep::Rename, renamed);
    }
#ifndef _WIN32
    if (const std::error_code error = flushFolder(folder.empty() ? fs::path(".") : folder)) {
        result.failed = ReplaceStep::SyncFolder;
        result.error = error;
    }
#endif
    return result;
}

void removeStaleTemporaries(const fs::path& folder)
{
    // A temporary file this young may belong to a replacement under way in
    // another copy of the program; older ones are left over from one that
    // was interrupted.
    constexpr auto kStaleAfter = std::chrono::minutes(1);
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code entry;
        if (!isReplacementTemporary(it->path().filename().string()) || !it->is_regular_file(entry) ||
            it->is_symlink(entry))
            continue;
        const auto written = fs::last_write_time(it->path(), entry);
        if (entry || now - written < kStaleAfter)
            continue;
#ifdef _WIN32
        fs::remove(it->path(), entry);
#else
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
#endif
    }
}

} // namespace veltrano::files
