/*
 * Delivers a finished byte buffer to a path or to standard output, choosing the method by what the
 * path names once its links are followed. On Windows a QSaveFile commits the whole file at once.
 * Elsewhere lstat decides between whole replacement through files::replaceWhole, writing straight
 * into a pipe or device, or refusing. Every failure goes through fail, which builds one German
 * message naming the target and always returns false, so callers write "return ok || fail(...)".
 */
#include "print/OutputFile.h"

#include "files/ReplaceFile.h"
#include "files/SystemError.h"

#include <QFile>

#include <cstdio>

#ifdef _WIN32
#include <QSaveFile>
#else
#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltrano::print {

namespace {

bool fail(QString* error, const QString& target, const QString& reason)
{
    // error may be null; the caller then learns of the failure only from the false return.
    if (error) {
        *error = target == QLatin1String("-")
                     ? QStringLiteral("Die Standardausgabe kann nicht beschrieben werden: %1").arg(reason)
                     : QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(target, reason);
    }
    return false;
}

#ifndef _WIN32

// The view points into content's storage, so it is valid only while content lives unchanged.
std::string_view bytesOf(const QByteArray& content)
{
    return {content.constData(), static_cast<std::size_t>(content.size())};
}

QString reasonOf(int err)
{
    return QString::fromStdString(files::germanSystemError(err));
}

QString reasonOf(const std::error_code& err)
{
    return QString::fromStdString(files::germanSystemError(err));
}

// A regular file, or none yet: replaced whole through a temporary file
// beside it.  A folder whose entry cannot be flushed after the rename still
// holds the complete file.
bool replaceFile(const QString& target, const std::string& path, files::Existing existing, const QByteArray& content,
                 QString* error)
{
    const files::Replacement r = files::replaceWhole(path, bytesOf(content), existing);
    return r.replaced() || fail(error, target, reasonOf(r.error));
}

// A named pipe or a device: written into, never renamed over.
bool writeInto(const QString& target, const std::string& path, const struct stat& before, const QByteArray& content,
               QString* error)
{
    // O_NOFOLLOW refuses a symbolic link that appeared at path since lstat, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return fail(error, target, reasonOf(errno));
    struct stat now {};
    // The opened object must be the one lstat saw, with the same file type, inode and device.
    // Otherwise it was replaced in between, and nothing is written.
    if (::fstat(fd, &now) != 0 || (now.st_mode & S_IFMT) != (before.st_mode & S_IFMT) || now.st_ino != before.st_ino ||
        now.st_dev != before.st_dev) {
        ::close(fd);
        return fail(error, target, QStringLiteral("wurde während des Schreibens ersetzt"));
    }
    std::error_code err = files::writeAll(fd, bytesOf(content));
    // A device's own buffers; pipes and devices that keep none say EINVAL.
    if (!err && !S_ISFIFO(now.st_mode) && ::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP &&
        errno != EOPNOTSUPP)
        err = std::error_code(errno, std::generic_category());
    // close runs even after a failed write, so the descriptor never stays open. Its error is
    // reported only when writing and syncing succeeded, so the first error is the one shown.
    const std::error_code closed = files::closeChecked(fd);
    if (!err)
        err = closed;
    return !err || fail(error, target, reasonOf(err));
}

bool writeStandardOutput(const QByteArray& content, QString* error)
{
    std::fflush(stdout); // nothing written earlier may follow the document
    if (const std::error_code err = files::writeAll(STDOUT_FILENO, bytesOf(content)))
        return fail(error, QStringLiteral("-"), reasonOf(err));
    struct stat st {};
    // A sync is tried only when standard output is a regular file or a block device. A failed
    // fstat skips the sync rather than failing a write that already succeeded.
    if (::fstat(STDOUT_FILENO, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) &&
        ::fsync(STDOUT_FILENO) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        return fail(error, QStringLiteral("-"), reasonOf(errno));
    return true;
}

#endif

} // namespace

bool writeOutput(const QString& target, const QByteArray& content, QString* error)
{
    // An empty target is refused before either platform's path is taken, with the empty name in
    // the message.
    if (target.isEmpty())
        return fail(error, target, QStringLiteral("kein Dateiname"));
#ifdef _WIN32
    if (target == QLatin1String("-")) {
        // Standard output counts as written only if fwrite took every byte and the flush
        // succeeded. No system reason is at hand here.
        const bool ok =
            std::fwrite(content.constData(), 1, std::size_t(content.size()), stdout) == std::size_t(content.size()) &&
            std::fflush(stdout) == 0;
        return ok || fail(error, target, QStringLiteral("Schreibfehler"));
    }
    QSaveFile out(target);
    // commit replaces the target only after every byte was written; on any failure, QSaveFile's
    // own error text is the reason.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        return fail(error, target, out.errorString());
    return true;
#else
    if (target == QLatin1String("-"))
        return writeStandardOutput(content, error);
    // The links are resolved first, so the lstat below sees what the link points at, and the link
    // itself is never replaced.
    const files::FinalTarget reached = files::followLinks(QFile::encodeName(target).toStdString());
    if (!reached.ok())
        return fail(error, target, reasonOf(reached.error));
    const std::string path = reached.path.string();
    struct stat st {};
    // ENOENT means there is no file yet, so a new one is made by the same whole replacement; any
    // other lstat error is reported.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return fail(error, target, reasonOf(errno));
        return replaceFile(target, path, files::Existing::No, content, error);
    }
    if (S_ISREG(st.st_mode)) {
        // A file the user may not write stays as it is, even where the
        // folder would allow a new one to take its place.
        if (::access(path.c_str(), W_OK) != 0)
            return fail(error, target, reasonOf(errno));
        return replaceFile(target, path, files::Existing::Yes, content, error);
    }
    // Pipes and devices cannot be renamed over, so they are written into, and st goes along to
    // check the object that is opened.
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return writeInto(target, path, st, content, error);
    if (S_ISDIR(st.st_mode))
        return fail(error, target, QStringLiteral("ist ein Ordner"));
    if (S_ISSOCK(st.st_mode))
        return fail(error, target, QStringLiteral("ist ein Socket, in den kein Dokument geschrieben wird"));
    // Any file type not handled above ends here with a generic refusal.
    return fail(error, target, QStringLiteral("ist keine Datei, in die ein Dokument geschrieben werden kann"));
#endif
}

} // namespace veltrano::print
