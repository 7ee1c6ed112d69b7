#pragma once
// The one place that touches the file system with blocking calls. Everything
// that persists (preferences, the save file, achievements) goes through here,
// so durability and the web's sync hook live in one spot.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

namespace FileIO {

// Files larger than this are refused rather than read into memory: every
// file we read is small, and a runaway file should not take the game down.
inline constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;

// Whole file as bytes. nullopt when it is missing, unreadable, not a
// regular file or larger than maxBytes; all but "missing" write a log line.
std::optional<std::string> ReadFile(const std::string& path,
                                           std::size_t maxBytes = kDefaultMaxBytes);

// Writes a temporary file beside `path` (`path.tmp-PID-N`), flushes it to
// disk and renames it over `path`, so a reader sees either the old or the
// new content, never a torn one. Creates missing parent folders. On failure
// (a full disk, a file-size limit) the old file is left as it was, the
// temporary file is removed, and false is returned.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// Removes the temporary files WriteFileAtomic leaves in `folder` when the
// process writing them dies midway: those of processes no longer running.
// Returns how many went.
int RemoveStaleTemporaries(const std::string& folder);

// Renames `from` to `to`, replacing `to`.
bool Rename(const std::string& from, const std::string& to);

// Keeps a file we cannot use (a damaged one) instead of deleting it:
// renames `path` to `path.<tag>`, or `path.<tag>-2`, -3... when that name
// is taken. Returns the new name, or nullopt when nothing was moved.
std::optional<std::string> MoveAside(const std::string& path, std::string_view tag);
// The n-th of those names: `path.<tag>` for 1, `path.<tag>-n` after.
std::string AsideName(const std::string& path, std::string_view tag, int n);

// True when the file was removed or was not there.
bool RemoveFile(const std::string& path);

bool Exists(const std::string& path);
bool IsRegularFile(const std::string& path);
bool FolderExists(const std::string& path);
// Bytes in a regular file; nullopt for anything else.
std::optional<std::size_t> RegularFileSize(const std::string& path);
// The folder a path names its file in ("." for a bare name).
std::string ParentFolder(const std::string& path);

// A name that stays inside the folder it is joined to: not empty, not "."
// or "..", no separator ('/' or '\\', so never absolute) and no NUL. For
// names that come from data (a puzzle's name, a file list).
bool IsPlainFileName(std::string_view name);

// mkdir -p; true when the folder exists afterwards.
bool CreateDirectories(const std::string& path);

}  // namespace FileIO

}  // namespace engine
