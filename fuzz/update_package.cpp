// Fuzzes the update package unpacker: the input is the package's bytes, unpacked into a folder
// inside a sandbox. Whatever the archive holds, nothing may appear in the sandbox beside the
// folder, no link may appear anywhere, and no staging may be left behind.
#include "game/PackageUnpacker.h"
#include "tests/support/ScratchFolder.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int removeOne(const char* path, const struct stat*, int kind, struct FTW*)
{
    return kind == FTW_DP ? rmdir(path) : unlink(path);
}

int g_links = 0;

int countLinks(const char*, const struct stat* info, int kind, struct FTW*)
{
    g_links += kind == FTW_SL || S_ISLNK(info->st_mode);
    return 0;
}

// Names directly inside `path`, "." and ".." aside.
int entriesIn(const std::string& path)
{
    int count = 0;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* item = readdir(dir))
            count += std::string(item->d_name) != "." && std::string(item->d_name) != "..";
        closedir(dir);
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string sandbox = testsupport::scratchFolder() + "/sandbox/";
    const std::string folder = sandbox + "store/";
    const std::string archive = testsupport::scratchFolder() + "/package.zip";
    nftw(sandbox.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
    mkdir(sandbox.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    FILE* file = std::fopen(archive.c_str(), "wb");
    if (!file)
        return 0;
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    PackageUnpacker::Limits limits;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    PackageUnpacker::unpack(archive, folder, limits, nullptr);

    g_links = 0;
    nftw(sandbox.c_str(), countLinks, 16, FTW_PHYS);
    struct stat info;
    if (entriesIn(sandbox) != 1 || g_links != 0 || lstat((folder + PackageUnpacker::kStagingName).c_str(), &info) == 0)
        std::abort();
    nftw(sandbox.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
    std::remove(archive.c_str());
    return 0;
}
