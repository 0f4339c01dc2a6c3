#pragma once
// Replacing a user's file whole, for the record core's saving of inspection
// records and the output writer of the printed documents: links followed to
// their last target, the new content written to a temporary file beside it
// (with the replaced file's mode, and its owner and group where allowed),
// flushed to the disk and renamed over the target, so that the old file
// stays whole until the new one is complete.  A failure says at which step
// it happened and why; each caller words it in German itself.  Standard C++
// and POSIX (the C runtime on Windows).

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace veltrano::files {

// Symbolic links followed one after another at most (as many as Linux does).
constexpr int kMostLinks = 40;

struct FinalTarget {
    std::filesystem::path path; // the last target; need not exist yet
    std::error_code error;      // a link or a status that cannot be read
    bool ok() const { return !error; }
    // More than kMostLinks in a row, a loop most likely.
    bool tooManyLinks() const { return error == std::errc::too_many_symbolic_link_levels; }
};

// The file a write to `file` reaches: symbolic links followed to their last
// target.  The path is not tidied up, so that ".." after a linked folder
// means what the system makes of it.
FinalTarget followLinks(const std::filesystem::path& file);

// The temporary files of a replacement are named ".veltrano-save-<16 hex
// digits>.tmp", whatever they replace; no other name is one.
bool isReplacementTemporary(std::string_view fileName);

#ifndef _WIN32
// Writes all bytes to fd, a write interrupted by a signal taken up again.
std::error_code writeAll(int fd, std::string_view bytes);

// Closes fd; a failure counts (the last chance for a delayed write error).
std::error_code closeChecked(int fd);
#endif

// Removes the temporary files of replacements that were interrupted from
// folder: only names this program makes, only regular files, none younger
// than a minute or still locked by a replacement under way (of a record or
// of a printed document, in this copy of the program or another).
void removeStaleTemporaries(const std::filesystem::path& folder);

enum class ReplaceStep {
    None,       // replaced
    Create,     // no temporary file could be made in the folder
    ReadMode,   // the replaced file's mode could not be read
    KeepMode,   // nor given to the temporary file
    Write,      // writing the content
    Sync,       // bringing it to the disk
    Close,      // closing the temporary file
    Rename,     // renaming it over the target
    SyncFolder, // the target is replaced, the folder's entry may not be on the disk
};

struct Replacement {
    ReplaceStep failed = ReplaceStep::None;
    std::error_code error;
    // When the file system says the new file was last written, in
    // nanoseconds since 1970 (0 on Windows).
    std::int64_t modified = 0;
    // True when the target holds the new content.
    bool replaced() const { return failed == ReplaceStep::None || failed == ReplaceStep::SyncFolder; }
};

enum class Existing {
    No,  // the target is made anew, with the mode a new file gets
    Yes, // the target's mode, owner and group pass to its replacement
};

// Replaces `target` (a final target, no link) with `content`.  On any
// failure before the rename the temporary file is removed again and the
// target is left as it was.  While it is written the temporary file is
// locked (flock), so that a cleanup of stale temporaries leaves it alone.
Replacement replaceWhole(const std::filesystem::path& target, std::string_view content, Existing existing);

} // namespace veltrano::files
