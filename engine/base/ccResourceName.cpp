// Confining names read from resource files (see ccResourceName.h).
#include "engine/base/ccResourceName.h"

#include "engine/base/CCLog.h"

namespace engine {

bool ccIsContainedResourceName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != std::string::npos)
        return false;
    // Backslashes count as separators too: names written on other systems use them.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool ccAcceptResourceName(const std::string& name, const char* reader, const std::string& file, const char* what)
{
    if (ccIsContainedResourceName(name))
        return true;
    // A NUL byte is shown, so the log does not name a harmless prefix of the refused name.
    std::string shown;
    for (char c : name)
        shown += c ? std::string(1, c) : std::string("\\0");
    CCLogMessage("%s: '%s' names %s outside its folder ('%s'); ignored", reader, file.c_str(), what, shown.c_str());
    return false;
}

std::string ccResourcePathInFolder(const std::string& folder, const std::string& name, const char* reader,
                                   const std::string& file, const char* what)
{
    return ccAcceptResourceName(name, reader, file, what) ? folder + name : std::string();
}

std::string ccFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace engine
