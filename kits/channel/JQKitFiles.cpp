// File helpers of the channel kit.
#include "kits/channel/JQKitFiles.h"

#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "engine/platform/ios/CCPropertyList.h"
#include "kits/channel/JQKitSettings.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// Loops because write may take fewer bytes than asked. A return of 0 or an error stops with false,
// and the bytes already written stay.
bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Mode 0600 applies only when the file is created; an existing file keeps its mode. A failed close
// also reports failure.
bool writeFile(const std::string& path, const std::string& text, int flags)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, text);
    return ::close(fd) == 0 && ok;
}

// Follows links to the real path. It is empty when the path does not exist or cannot be resolved.
std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Trims spaces, tabs, CRs and LFs from both ends. Text made only of these becomes empty.
std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string stringAt(const engine::PlistValue* value)
{
    return value && value->type == engine::PlistValue::Type::String ? value->string : std::string();
}

const engine::PlistValue* entry(const engine::PlistValue& dictionary, const char* key)
{
    return dictionary.type == engine::PlistValue::Type::Dictionary ? dictionary.find(key) : nullptr;
}

} // namespace

bool JQKitFiles::exists(const std::string& path)
{
    struct stat info
    {
    };
    // An empty path is false without a stat. stat follows links, so a link to an existing file
    // counts.
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool JQKitFiles::readText(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    // Rejects non-regular files and files whose stat size is over kMaxTextBytes (1048576). The
    // read loop checks the cap again in case the file grows while it is read.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) <= kMaxTextBytes;
    // On a failed read, text may hold part of the file; when open fails, text is left untouched.
    text.clear();
    char buffer[4096];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 || text.size() + static_cast<size_t>(n) > kMaxTextBytes)
            ok = false;
        else if (n == 0)
            break;
        else
            text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool JQKitFiles::writeText(const std::string& path, const std::string& text, bool atomic)
{
    if (!atomic)
        return writeFile(path, text, O_TRUNC);
    // The temporary file sits beside the target, so rename replaces the old file in one step on
    // the same file system. A failed write or rename removes the temporary file.
    const std::string temporary = path + ".tmp";
    if (!writeFile(temporary, text, O_TRUNC) || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool JQKitFiles::appendText(const std::string& path, const std::string& text)
{
    return writeFile(path, text, O_APPEND);
}

std::string JQKitFiles::sharedDeviceId()
{
    std::string named;
    if (!readText(JQKitSettings::value(JQKitSettings::kSharedDeviceIdFile), named))
        return std::string();
    named = trimmed(named);
    const std::string folder = resolved(JQKitSettings::value(JQKitSettings::kSharedDeviceIdFolder));
    // Only absolute names are accepted. Resolving follows links, so the folder check applies to
    // the real target.
    const std::string file = named.empty() || named[0] != '/' ? std::string() : resolved(named);
    struct stat info
    {
    };
    // Comparing with the folder plus "/" stops a sibling from passing. For folder "/a/b",
    // "/a/bc/x" fails while "/a/b/x" passes.
    if (folder.empty() || file.compare(0, folder.size() + 1, folder + "/") != 0 || ::stat(file.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return std::string();
    engine::PlistValue root;
    if (!engine::CCPropertyList::readFile(file, root))
        return std::string();
    return stringAt(entry(root, "devid"));
}

std::string JQKitFiles::libraryDeviceId()
{
    engine::PlistValue root;
    if (!engine::CCPropertyList::readFile(engine::CCFileUtilsIOS::libraryDirectory() + "devid.plist", root))
        return std::string();
    const engine::PlistValue* outer = entry(root, "DEVID");
    return outer ? stringAt(entry(*outer, "DEVID")) : std::string();
}

std::string JQKitFiles::confinedPath(const std::string& folder, const std::string& relative)
{
    if (relative.empty() || relative[0] == '/')
        return std::string();
    std::string path = folder;
    size_t start = 0;
    bool any = false;
    // The `<=` gives one extra pass, so the part after the last slash is handled. start then jumps
    // past the size to end the loop.
    while (start <= relative.size()) {
        const size_t slash = relative.find('/', start);
        const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? relative.size() + 1 : slash + 1;
        // Empty and "." parts are dropped, so "a//./b" becomes folder + "a/b".
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return std::string();
        if (any)
            path += '/';
        path += part;
        any = true;
        struct stat info
        {
        };
        // lstat checks each prefix, and a link anywhere rejects the path. Parts that do not exist
        // yet are allowed.
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            return std::string();
    }
    // A relative path made only of slashes and "." parts yields empty.
    return any ? path : std::string();
}

bool JQKitFiles::removeTree(const std::string& path)
{
    struct stat info
    {
    };
    // lstat does not follow links, so a link is unlinked itself and never entered.
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path.c_str()) == 0;
    if (DIR* dir = ::opendir(path.c_str())) {
        // Names are gathered and the directory closed before recursing, so open handles do not
        // pile up with depth. Failures on children are ignored; the final rmdir fails while
        // anything remains.
        std::vector<std::string> names;
        while (dirent* item = ::readdir(dir)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names)
            removeTree(path + "/" + name);
    }
    return ::rmdir(path.c_str()) == 0;
}
