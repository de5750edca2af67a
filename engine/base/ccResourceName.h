// Names that resource files give for other files (a sheet's texture, a map's tilesets, a
// layout's images, an armature's sprite sheets), and names that other outside data gives
// (page text's image tags, the file-name lookup dictionary), are outside data: every reader
// resolves them through these helpers, so none can open a file outside the game.
//
// A name is joined to the naming file's folder and put in lexical normal form; it is kept when
// the result stays inside the root that folder lies under, so "maps/" + "../tiles/a.png" is
// "tiles/a.png". The root of a relative folder is the search paths' own root (the result is
// then found through the search paths like any resource name). The root of an absolute folder
// is the innermost of the game folder and the search paths (the update folder among them) that
// holds it; a folder under none of them is its own root.
#pragma once

#include <string>

namespace engine {

// Lexical normal form of a path: '\\' read as '/', empty and "." parts dropped, each ".."
// taking back the part before it (kept at the front of a relative path, dropped at the top
// of an absolute one). No trailing '/', except for the root "/" itself.
std::string ccNormalResourcePath(const std::string& path);

// `folder` (empty or ending in '/') joined with `name` in normal form when the result stays
// inside the folder's root, else "": an empty name, one with a NUL byte, an absolute one
// (starting with '/', '\\' or '~') and one that leaves the root or names the root itself.
std::string ccContainedResourcePath(const std::string& folder, const std::string& name);

// ccContainedResourcePath, and for a refused name a log line "<reader>: '<file>' names <what>
// outside the game ('<name>'); ignored".
std::string ccResourcePathInFolder(const std::string& folder, const std::string& name, const char* reader,
                                   const std::string& file, const char* what);

// The folder part of a path, up to and including its last '/', or "" without one.
std::string ccFolderOf(const std::string& path);

} // namespace engine
