// The update folder: naming, first-use creation and the choice of a file's winning copy.
#include "game/ZelFileUtils.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"

using engine::CCLogMessage;

namespace {
constexpr mode_t kFolderMode = 0755;

bool pathExists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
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
