// The update folder: naming, first-use creation and the choice of a file's winning copy.
#include "game/ZelFileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"

using engine::CCLogError;
using engine::CCLogMessage;

namespace {
constexpr mode_t kFolderMode = 0755;

bool pathExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The path with links resolved, or "" when it does not exist.
std::string resolved(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return "";
    std::string result = real;
    std::free(real);
    return result;
}

// The leading decimal number of a part, clamped to the int range.
long long partValue(const std::string& part)
{
    const long long value = std::strtoll(part.c_str(), nullptr, 10);
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value;
}

// The text before the first dot; `rest` keeps what follows it (empty without a dot).
std::string splitPart(const std::string& text, std::string* rest)
{
    const size_t dot = text.find('.');
    *rest = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    return text.substr(0, dot);
}
} // namespace

std::string ZelFileUtils::s_versionFolder;
std::string ZelFileUtils::s_updatePath;
bool ZelFileUtils::s_prepared = false;

void ZelFileUtils::setVersionFolder(const std::string& version)
{
    s_versionFolder = version + "/";
}

std::string ZelFileUtils::getSDPath()
{
    if (!s_prepared) {
        s_prepared = true;
        prepareUpdateFolder();
    }
    return s_updatePath;
}

void ZelFileUtils::prepareUpdateFolder()
{
    std::string path = engine::CCFileUtils::sharedFileUtils()->getWritablePath();
    ensureDirectory(path);
    path += "QRB/";
    ensureDirectory(path);
    path += s_versionFolder;
    ensureDirectory(path);
    s_updatePath = path;
}

// The log line comes before the attempt and does not depend on its outcome; a folder that
// cannot be made shows up when something is written into it.
void ZelFileUtils::ensureDirectory(const std::string& path)
{
    if (!pathExists(path)) {
        CCLogMessage("create file OK!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
        createDirectory(path);
    } else {
        CCLogMessage(" file alreadly OK!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    }
}

// The mode is set explicitly after mkdir instead of clearing the umask around it: the
// umask is process-wide and other threads may be creating files at the same moment.
bool ZelFileUtils::createDirectory(const std::string& path)
{
    if (mkdir(path.c_str(), kFolderMode) == 0) {
        chmod(path.c_str(), kFolderMode);
        return true;
    }
    return errno == EEXIST;
}

std::string ZelFileUtils::filesRealPaht(const std::string& name)
{
    if (pathExists(name))
        return name;
    const std::string updated = getSDPath() + name;
    if (pathExists(updated))
        return updated;
    return name;
}

bool ZelFileUtils::isInsideWritableFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    const std::string folder = resolved(slash == std::string::npos ? "." : path.substr(0, slash + 1));
    std::string writable = resolved(engine::CCFileUtils::sharedFileUtils()->getWritablePath());
    if (folder.empty() || writable.empty())
        return false;
    return folder == writable || folder.compare(0, writable.size() + 1, writable + "/") == 0;
}

bool ZelFileUtils::saveBytes(const std::string& path, const unsigned char* bytes, size_t size)
{
    if (!isInsideWritableFolder(path)) {
        CCLogError("ZelFileUtils: refused to write %s: not a file inside the writable folder", path.c_str());
        return false;
    }
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = size == 0 || write(fd, bytes, size) == static_cast<ssize_t>(size);
    return close(fd) == 0 && written;
}

bool ZelFileUtils::loadBytes(const std::string& path, std::string* bytes)
{
    if (!isInsideWritableFolder(path)) {
        CCLogError("ZelFileUtils: refused to read %s: not a file inside the writable folder", path.c_str());
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes->assign(kMaxLoadedBytes, '\0');
    size_t total = 0;
    ssize_t got = 0;
    while (total < kMaxLoadedBytes && (got = read(fd, &(*bytes)[total], kMaxLoadedBytes - total)) > 0)
        total += static_cast<size_t>(got);
    close(fd);
    bytes->resize(total);
    return got >= 0;
}

int ZelFileUtils::getVersionInteger(const std::string& version)
{
    std::string rest, last;
    const long long major = partValue(splitPart(version, &rest));
    const long long minor = partValue(splitPart(rest, &last));
    const long long value = major * 10000 + minor * 100 + partValue(last);
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
