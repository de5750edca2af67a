// Judging names read from outside data against the root they were found under (see ccResourceName.h).
#include "engine/base/ccResourceName.h"

#include <vector>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

namespace {

bool isAbsoluteName(const std::string& name)
{
    // The file utilities take a leading '~' as absolute too and would open such a name as given.
    return !name.empty() && (name[0] == '/' || name[0] == '\\' || name[0] == '~');
}

// `root` (normal form) followed by '/', or "" for the relative root.
std::string asFolder(const std::string& root)
{
    return root.empty() || root.back() == '/' ? root : root + '/';
}

bool climbs(const std::string& relative)
{
    return relative == ".." || relative.compare(0, 3, "../") == 0;
}

// The innermost root holding the absolute folder `folder` (normal form, ending in '/'); the
// folder itself when none does.
std::string rootOfAbsoluteFolder(const std::string& folder)
{
    std::string best = folder;
    size_t bestLength = 0;
    const auto roots = CCFileUtils::sharedFileUtils()->resourceRoots();
    for (const std::string& candidate : *roots) {
        const std::string root = asFolder(ccNormalResourcePath(candidate));
        if (root.size() > bestLength && folder.compare(0, root.size(), root) == 0) {
            best = root;
            bestLength = root.size();
        }
    }
    return best;
}

// The root `folder` lies under, as a folder ending in '/' or "" for the search paths' root. A
// relative folder that already climbs lies under no root and is its own.
std::string rootOf(const std::string& folder)
{
    const std::string normal = ccNormalResourcePath(folder);
    if (normal.empty() || normal[0] != '/')
        return climbs(normal) ? asFolder(normal) : std::string();
    return rootOfAbsoluteFolder(asFolder(normal));
}

} // namespace

std::string ccNormalResourcePath(const std::string& path)
{
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normal = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
        normal += (i ? "/" : "") + parts[i];
    return normal;
}

std::string ccContainedResourcePath(const std::string& folder, const std::string& name)
{
    if (name.empty() || isAbsoluteName(name) || name.find('\0') != std::string::npos)
        return std::string();
    const std::string root = rootOf(folder);
    const std::string path = ccNormalResourcePath(folder + name);
    const bool inside = root.empty() ? !path.empty() && !climbs(path)
                                     : path.size() > root.size() && path.compare(0, root.size(), root) == 0;
    return inside ? path : std::string();
}

std::string ccResourcePathInFolder(const std::string& folder, const std::string& name, const char* reader,
                                   const std::string& file, const char* what)
{
    std::string path = ccContainedResourcePath(folder, name);
    if (!path.empty())
        return path;
    // A NUL byte is shown, so the log does not name a harmless prefix of the refused name.
    std::string shown;
    for (char c : name)
        shown += c ? std::string(1, c) : std::string("\\0");
    CCLogError("%s: '%s' names %s outside the game ('%s'); ignored", reader, file.c_str(), what, shown.c_str());
    return path;
}

std::string ccFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace engine
