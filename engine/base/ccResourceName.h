// Names that resource files give for other files (a sheet's texture, a map's tilesets, a
// layout's images, an armature's sprite sheets) are outside data: every reader confines them
// to the naming file's folder through these helpers, so none can open a file elsewhere.
#pragma once

#include <string>

namespace engine {

// True for a relative name that cannot climb out of its folder: not empty, not absolute,
// no NUL byte and no ".." part between '/' or '\\' separators.
bool ccIsContainedResourceName(const std::string& name);

// ccIsContainedResourceName, and otherwise a log line "<reader>: '<file>' names <what>
// outside its folder ('<name>'); ignored".
bool ccAcceptResourceName(const std::string& name, const char* reader, const std::string& file, const char* what);

// `folder` + `name` when ccAcceptResourceName accepts the name, else "".
std::string ccResourcePathInFolder(const std::string& folder, const std::string& name, const char* reader,
                                   const std::string& file, const char* what);

// The folder part of a path, up to and including its last '/', or "" without one.
std::string ccFolderOf(const std::string& path);

} // namespace engine
