#pragma once
// What a system error means, in German and without the system's own text,
// for every message of the program about a file it could not read or write:
// "Dateiname zu lang", "kein Platz auf dem Datenträger", "keine Berechtigung",
// "nicht gefunden".  Standard C++ only: the record core and the writer of
// the printed documents both use it.

#include <string>
#include <system_error>

namespace veltrano::files {

// For errno values (POSIX and the C runtime on Windows).
std::string germanSystemError(int errnoValue);
// The same for an error code from std::filesystem or the system.
std::string germanSystemError(const std::error_code& ec);

} // namespace veltrano::files
