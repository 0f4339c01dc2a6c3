// Saving a record file: the file a link points to, its permissions kept, a
// file changed by another program since loading or one no one may write
// refused with a reason of its own, every failed write, flush, rename or
// close reported in German.  The file is replaced whole through
// files::replaceWhole.

#include "files/ReplaceFile.h"
#include "files/SystemError.h"
#include "record/FileText.h"
#include "record/RecordFile.h"

#include <chrono>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltrano::record {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& name, const std::string& message)
{
    throw RecordError(name, 0, 0, "", message);
}

// The file that saving writes: links followed to their last target, which
// may not exist yet.
fs::path finalTarget(const fs::path& file, const std::string& name)
{
    const files::FinalTarget target = files::followLinks(file);
    if (target.tooManyLinks())
        fail(name, "lässt sich nicht speichern: zu viele Verknüpfungen hintereinander (eine Schleife?)");
    if (!target.ok())
        fail(name, "lässt sich nicht speichern: " + saveFailureText(target.error));
    return target.path;
}

// No one may write the file: no write permission for anyone (which holds
// for root as well), or none for this user, or a read-only medium.
bool isReadOnly(const fs::path& target)
{
#ifdef _WIN32
    std::error_code ec;
    return (fs::status(target, ec).permissions() & fs::perms::owner_write) == fs::perms::none;
#else
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return false;
    return (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0;
#endif
}

// A failed replacement in the words of saving a record.
[[noreturn]] void failReplacing(const std::string& name, const files::Replacement& r)
{
    const std::string reason = " (" + saveFailureText(r.error) + ")";
    switch (r.failed) {
    case files::ReplaceStep::Create: {
        const std::string message = "lässt sich nicht speichern: im Ordner kann keine Datei angelegt werden" + reason;
        if (r.error == std::errc::permission_denied || r.error == std::errc::operation_not_permitted ||
            r.error == std::errc::read_only_file_system)
            throw SaveError(name, SaveError::Kind::ReadOnly, message);
        fail(name, message);
    }
    case files::ReplaceStep::ReadMode:
        fail(name, "lässt sich nicht speichern: die Rechte der Datei lassen sich nicht lesen" + reason);
    case files::ReplaceStep::KeepMode:
        fail(name, "lässt sich nicht speichern: die Rechte der Datei lassen sich nicht übernehmen" + reason);
    case files::ReplaceStep::Sync:
        fail(name, "lässt sich nicht speichern: Schreiben auf den Datenträger fehlgeschlagen" + reason);
    case files::ReplaceStep::Close:
        fail(name, "lässt sich nicht speichern: Schließen der Datei fehlgeschlagen" + reason);
    case files::ReplaceStep::Rename:
        fail(name, "lässt sich nicht speichern: " + saveFailureText(r.error));
    case files::ReplaceStep::SyncFolder:
        fail(name, "ist geschrieben, doch der Eintrag im Ordner hat den Datenträger nicht sicher erreicht" + reason);
    case files::ReplaceStep::Write:
    case files::ReplaceStep::None:
        break;
    }
    fail(name, "lässt sich nicht speichern: Schreiben fehlgeschlagen" + reason);
}

} // namespace

SaveError::SaveError(std::string file, Kind kind, std::string message)
    : RecordError(std::move(file), 0, 0, "", std::move(message))
    , m_kind(kind)
{
}

std::string saveFailureText(const std::error_code& error)
{
    // On saving, a name that is not there is the folder: the file itself is made.
    if (error == std::errc::no_such_file_or_directory)
        return "der Ordner ist nicht vorhanden";
    return files::germanSystemError(error);
}

FileStamp saveRecord(const Record& record, const fs::path& file, const std::optional<FileStamp>& loaded, SaveMode mode)
{
    const std::string name = file.string();
    validateRecord(record, name);
    std::string text;
    try {
        text = serializeRecord(record);
    } catch (const RecordError& e) {
        fail(name, e.message());
    }

    const fs::path target = finalTarget(file, name);
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    const bool replaces = fs::exists(status);
    if (replaces) {
        if (fs::is_directory(status))
            fail(name, "ist ein Ordner, keine Protokolldatei");
        if (!fs::is_regular_file(status))
            fail(name, "wird nicht überschrieben, denn sie ist keine gewöhnliche Datei");
        if (isReadOnly(target))
            throw SaveError(name, SaveError::Kind::ReadOnly, "ist schreibgeschützt");
        if (loaded && mode == SaveMode::KeepOtherChanges) {
            const std::optional<FileStamp> now = stampFile(target);
            if (!now || !now->sameContent(*loaded))
                throw SaveError(name, SaveError::Kind::ChangedSinceLoaded,
                                "wurde inzwischen außerhalb des Programms geändert");
        }
        try {
            loadRecord(target);
        } catch (const RecordError& e) {
            fail(name, "wird nicht überschrieben, denn sie ist kein lesbares Prüfprotokoll (" + e.message() + ")");
        }
    }

    files::removeStaleTemporaries(target.parent_path());
    const files::Replacement written =
        files::replaceWhole(target, text, replaces ? files::Existing::Yes : files::Existing::No);
    if (written.failed != files::ReplaceStep::None)
        failReplacing(name, written);

    FileStamp stamp;
    stamp.size = text.size();
    stamp.modified = written.modified;
    stamp.sha256 = sha256(text);
#ifdef _WIN32
    const auto time = fs::last_write_time(target, ec);
    stamp.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
#endif
    return stamp;
}

} // namespace veltrano::record
