#pragma once
// Read-only game content (language tables, level pictures...) by path below
// the content folder. Paths are relative to that folder, use '/' and are
// case-sensitive, with one allowance: when a path names no file, it is tried
// again with its first folder name in lower case, since the game asks for
// "Languages/German.po" and the content tree has content/languages/.
// Resource names can come from data files, so a path that is empty, absolute,
// contains "..", a backslash or a NUL is refused.
//
// The content folder is, in order: SetRoot(), $SLUICE_CONTENT_DIR, the build's
// SLUICE_DEFAULT_CONTENT_DIR definition, then "/content" on the web (the
// preloaded package) or "content" beside the working directory elsewhere.
// What the build makes from the content (the level pictures) may live in a
// second folder, searched after the first: SetBuiltRoot(), else
// $SLUICE_BUILT_CONTENT_DIR, else none.
#include <optional>
#include <string>

#include "engine/storage/Picture.h"

namespace engine {

namespace Resources {

void SetRoot(const std::string& folder);  // empty: back to the default
std::string Root();
void SetBuiltRoot(const std::string& folder);  // empty: back to the default
std::string BuiltRoot();  // "" when there is none
// A developer build's default: `folder` becomes the built folder when
// nothing chose one yet and it exists.
void SetBuiltRootIfUnset(const std::string& folder);

// Text as stored, less a leading UTF-8 byte order mark. nullopt when the
// path is refused or names no file.
std::optional<std::string> LoadText(const std::string& path);

// PNG or JPEG; tries the path as given, then with ".png" and ".jpg"
// appended, so a name without extension finds its picture.
std::optional<Picture> LoadPicture(const std::string& path);

// Nothing is cached, so there is nothing to free; the requests are counted
// for tests of the code that asks.
void UnloadUnusedAssets();
int unloadRequests();

// True when `path` may be looked up (see above).
bool IsSafePath(const std::string& path);

}  // namespace Resources

}  // namespace engine
