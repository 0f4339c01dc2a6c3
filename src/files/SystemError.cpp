/*
 * Turns an errno value or a std::error_code into a short German reason that carries none of the
 * system's own text. The error_code overload first reduces the code to its portable condition.
 * When that condition is in the generic category, it reuses the errno switch, so both overloads
 * give the same words for the same cause.
 */
#include "files/SystemError.h"

#include <cerrno>

namespace veltrano::files {

std::string germanSystemError(int e)
{
    switch (e) {
    // Zero names no error, so it gets a reason of its own rather than "Systemfehler 0".
    case 0:
        return "unbekannter Fehler";
    case ENOENT:
        return "nicht gefunden";
    case ENOTDIR:
        return "ein Teil des Pfades ist kein Ordner";
    case EACCES:
    case EPERM:
        return "keine Berechtigung";
    case ENAMETOOLONG:
        return "Dateiname zu lang";
    case ENOSPC:
        return "kein Platz auf dem Datenträger";
#ifdef EDQUOT
    case EDQUOT:
        return "das Speicherkontingent auf dem Datenträger ist erschöpft";
#endif
    case EROFS:
        return "der Datenträger ist schreibgeschützt";
    case EISDIR:
        return "ist ein Ordner";
    case EEXIST:
        return "existiert bereits";
    case ELOOP:
        return "zu viele symbolische Verknüpfungen";
    case EIO:
        return "Ein-/Ausgabefehler des Datenträgers";
    case EMFILE:
    case ENFILE:
        return "zu viele offene Dateien";
    case ENOMEM:
        return "nicht genug Arbeitsspeicher";
    case EFBIG:
        return "Datei zu groß";
    case EBUSY:
        return "die Datei oder das Gerät wird gerade benutzt";
    case EXDEV:
        return "liegt auf einem anderen Datenträger";
    case EINVAL:
        return "ungültiger Dateiname oder ungültiger Zugriff";
    case ENXIO:
    case ENODEV:
        return "kein solches Gerät";
    case EAGAIN:
        return "vorübergehend nicht verfügbar";
    case EINTR:
        return "unterbrochen";
    case EPIPE:
        return "die Pipe ist geschlossen, niemand liest mehr daraus";
    // Any value without a case keeps its number in the text; an unlisted 1234 gives "Systemfehler
    // 1234".
    default:
        return "Systemfehler " + std::to_string(e);
    }
}

std::string germanSystemError(const std::error_code& ec)
{
    // POSIX system errors and Windows errors that have an errno equivalent
    // map to the generic category.
    const std::error_condition condition = ec.default_error_condition();
    if (condition.category() == std::generic_category())
        return germanSystemError(condition.value());
    // A code with no generic equivalent shows its own category's raw value, which need not be an
    // errno number.
    return "Systemfehler " + std::to_string(ec.value());
}

} // namespace veltrano::files
