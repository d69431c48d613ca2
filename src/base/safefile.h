#pragma once
// Replacing files safely: each new content goes to a temporary file created
// exclusively (a fresh name, never an existing file or link) in the target's
// folder, with the target's permissions, flushed to disk, then renamed over
// the target. A target that is a symbolic link is written through to the
// file it names, and stays a link. A set of files is replaced together: when
// one fails, the ones already replaced get their old contents back. An
// existing file that the user may not write (or that has no write permission
// bit at all, which holds for the superuser too) is refused with "Permission
// denied" and left as it is; one that is not a regular file (a device, a
// pipe) with "Not a regular file". A temporary file is locked while a save
// uses it; a save removes the target's temporaries that a killed save left
// behind (older than a few seconds and locked by no one).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace base {

struct FileContent {
    std::string path;
    std::string_view bytes;
};

struct ReplaceFailure {
    std::string path;   // the file that could not be written, as given
    std::string reason; // the system's text ("No space left on device")
};

// Writes every file or none; nothing when all were written. On a failure no
// temporary file is left and every existing file keeps its old bytes.
std::optional<ReplaceFailure> replaceFiles(std::span<const FileContent> files);

} // namespace base
