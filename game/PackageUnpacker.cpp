// All-or-nothing unpacking of update packages (see PackageUnpacker.h).
#include "game/PackageUnpacker.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/ZelFileUtils.h"

namespace {

// Bytes asked of minizip per read while extracting an entry.
constexpr size_t kChunk = 8192;
constexpr unsigned kMadeOnUnix = 3;

// Splits on '/' and keeps empty parts: "a//b/" gives "a", "", "b", "". An empty string gives one
// empty part, so callers always get at least one.
std::vector<std::string> partsOf(const std::string& relative)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t slash = relative.find('/', start);
        const size_t end = slash == std::string::npos ? relative.size() : slash;
        parts.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool isDirectory(const std::string& path)
{
    struct stat info;
    // lstat does not follow links, so a link to a folder is not a folder here.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Every part of `relative` under `root` is a real folder (no link among them).
bool realFolders(const std::string& root, const std::string& relative)
{
    std::string path = root;
    for (const std::string& part : partsOf(relative)) {
        // Each prefix ends in '/', so `root` must end with one too.
        path += part + "/";
        if (!isDirectory(path))
            return false;
    }
    return true;
}

int removeOne(const char* path, const struct stat*, int kind, struct FTW*)
{
    // FTW_DEPTH reports a folder (FTW_DP) after its contents, so rmdir finds it empty. Everything
    // else, links included, is unlinked.
    return kind == FTW_DP ? rmdir(path) : unlink(path);
}

// Removes a tree without following links.
void removeTree(const std::string& path)
{
    // FTW_PHYS walks links as entries instead of following them; 16 is the cap on open
    // descriptors.
    if (exists(path))
        nftw(path.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::string parentOf(const std::string& name)
{
    // The search starts before the last character, so a folder name's own trailing slash is
    // skipped: "a/b/" and "a/b.txt" both give "a", and "x" gives "".
    const size_t slash = name.find_last_of('/', name.size() >= 2 ? name.size() - 2 : 0);
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

class Unpacking
{
  public:
    // The staging path always ends in '/'. Callers that need the folder itself strip that slash.
    Unpacking(const std::string& folder, const PackageUnpacker::Limits& limits)
        : m_folder(folder), m_staging(folder + PackageUnpacker::kStagingName + "/"), m_limits(limits)
    {
    }
    // Runs on every exit, success included. After the move the staging tree holds only emptied
    // folders.
    ~Unpacking() { removeTree(m_staging.substr(0, m_staging.size() - 1)); }

    bool run(unzFile archive);
    const std::string& error() const { return m_error; }

  private:
    bool fail(const std::string& why)
    {
        m_error = why;
        return false;
    }
    bool entry(unzFile archive);
    bool makeParent(const std::string& name);
    bool makeFolder(const std::string& name);
    bool writeFile(unzFile archive, const std::string& name);
    bool moveIntoPlace(const std::string& relative, bool check);

    std::string m_folder;
    std::string m_staging;
    PackageUnpacker::Limits m_limits;
    uint64_t m_total = 0;
    std::string m_error;
};

bool Unpacking::run(unzFile archive)
{
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return fail("not a zip archive");
    // The count comes from the central directory, so an oversized package is refused before
    // anything is written.
    if (global.number_entry > m_limits.maxEntries)
        return fail("too many entries");
    removeTree(m_staging.substr(0, m_staging.size() - 1)); // left by an interrupted update
    // Owner-only permissions. The folder was just removed, so mkdir fails only when the folder
    // cannot be made.
    if (mkdir(m_staging.c_str(), 0700) != 0)
        return fail("cannot make the staging folder");
    if (global.number_entry > 0) {
        if (unzGoToFirstFile(archive) != UNZ_OK)
            return fail("cannot read the first entry");
        for (uint64_t i = 0; i < global.number_entry; ++i) {
            if (!entry(archive))
                return false;
            // Steps only between entries, so the end of the list after the last entry is never
            // treated as an error.
            if (i + 1 < global.number_entry && unzGoToNextFile(archive) != UNZ_OK)
                return fail("cannot read the next entry");
        }
    }
    // Check every target first, so a conflict moves nothing.
    return moveIntoPlace("", true) && moveIntoPlace("", false);
}

bool Unpacking::entry(unzFile archive)
{
    unz_file_info64 info;
    char name[PackageUnpacker::kNameBuffer];
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return fail("cannot read an entry");
    // A length that fills the buffer means minizip cut the name short, so the entry is refused
    // rather than unpacked under a cut name.
    if (info.size_filename >= sizeof name)
        return fail("entry name too long");
    const std::string entryName(name, info.size_filename);
    if (!PackageUnpacker::acceptableName(entryName))
        return fail("refused entry name: " + entryName);
    // When the upper byte of the made-by version says Unix, the upper 16 bits of the external
    // attributes hold the file mode.
    if ((info.version >> 8) == kMadeOnUnix && S_ISLNK(static_cast<mode_t>(info.external_fa >> 16)))
        return fail("refused link entry: " + entryName);
    if (!makeParent(entryName))
        return fail("no folder for entry: " + entryName);
    // acceptableName has refused empty names, so back() is safe; a trailing slash marks a folder
    // entry.
    if (entryName.back() == '/')
        return makeFolder(entryName);
    return writeFile(archive, entryName);
}

// A folder entry after a file entry of the same name clashes like any file in place of a folder.
bool Unpacking::makeFolder(const std::string& name)
{
    const std::string path = m_staging + name;
    if (!ZelFileUtils::createDirectory(path))
        return fail("cannot make folder " + name);
    return isDirectory(path) || fail("a file in place of folder " + name);
}

// The entry's folder in the staging folder: staged already, or mirrored from a real folder
// of the target.
bool Unpacking::makeParent(const std::string& name)
{
    const std::string parent = parentOf(name);
    // Example: the entry "a/b/c.txt" with nothing staged needs real folders at folder/a/ and
    // folder/a/b/. Those are then mirrored as staging/a/ and staging/a/b/.
    if (parent.empty() || isDirectory(m_staging + parent))
        return true;
    if (!realFolders(m_folder, parent))
        return false;
    std::string path = m_staging;
    for (const std::string& part : partsOf(parent)) {
        path += part + "/";
        if (!ZelFileUtils::createDirectory(path))
            return false;
    }
    return true;
}

bool Unpacking::writeFile(unzFile archive, const std::string& name)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return fail("cannot open entry " + name);
    const std::string path = m_staging + name;
    // The earlier copy is removed so that O_EXCL can create the file afresh. O_NOFOLLOW refuses a
    // link left in its place.
    unlink(path.c_str()); // a later entry of the same name wins
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        unzCloseCurrentFile(archive);
        return fail("cannot write " + name);
    }
    char buffer[kChunk];
    uint64_t size = 0;
    int read = 0;
    bool ok = true;
    while (ok && (read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
        size += static_cast<uint64_t>(read);
        m_total += static_cast<uint64_t>(read);
        // Limits are checked against bytes actually inflated, not the sizes the archive declares.
        // A breach sets ok false, and that ends the loop.
        if (size > m_limits.maxEntryBytes || m_total > m_limits.maxTotalBytes)
            ok = fail("entry or package larger than allowed: " + name);
        else if (::write(fd, buffer, static_cast<size_t>(read)) != read)
            ok = fail("cannot write " + name);
    }
    // A negative read is minizip's error code for a damaged entry.
    if (ok && read < 0)
        ok = fail("corrupt entry " + name);
    if (close(fd) != 0 && ok)
        ok = fail("cannot write " + name);
    // Closing after the whole entry was read checks its checksum.
    const int closed = unzCloseCurrentFile(archive);
    // An entry cut short has already failed; its close status only matters for entries read whole.
    if (ok && closed != UNZ_OK)
        ok = fail("checksum error in " + name);
    return ok;
}

// Walks the staging tree below `relative`. Checking: every staged folder's target is a real
// folder or missing, every staged file's target is not a folder. Moving: makes the missing
// folders and renames the files over their targets (a link there is replaced, not followed).
bool Unpacking::moveIntoPlace(const std::string& relative, bool check)
{
    const std::string from = m_staging + relative;
    std::vector<std::string> names;
    // Names are gathered and the folder closed before any recursion or rename, so one directory
    // handle is open at a time and renames don't disturb the listing.
    if (DIR* dir = opendir(from.c_str())) {
        while (dirent* item = readdir(dir)) {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    } else {
        return fail("cannot read the staging folder");
    }
    for (const std::string& name : names) {
        const std::string source = from + name;
        const std::string target = m_folder + relative + name;
        if (isDirectory(source)) {
            if (check && exists(target) && !isDirectory(target))
                return fail("not a folder in place of " + relative + name);
            // In the move pass each target folder is made before its contents move in.
            if (!check && !ZelFileUtils::createDirectory(target))
                return fail("cannot make " + relative + name);
            if (!moveIntoPlace(relative + name + "/", check))
                return false;
        } else if (check) {
            if (isDirectory(target))
                return fail("a folder in place of " + relative + name);
        } else if (rename(source.c_str(), target.c_str()) != 0) {
            return fail("cannot move " + relative + name + " into place");
        }
    }
    return true;
}

// minizip refuses an archive without entries; such an archive is only its 22-byte end record.
bool isEmptyArchive(const std::string& path)
{
    static const unsigned char kEmpty[22] = {'P', 'K', 5, 6};
    // Reading one byte past 22 lets a longer file be told apart. A match needs exactly 22 bytes:
    // the four given, then zeros.
    unsigned char bytes[sizeof kEmpty + 1] = {};
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    return size == sizeof kEmpty && std::memcmp(bytes, kEmpty, sizeof kEmpty) == 0;
}

} // namespace

bool PackageUnpacker::acceptableName(const std::string& name)
{
    if (name.empty() || name.size() >= kNameBuffer || name.front() == '/')
        return false;
    // The name was built with its length, so it can hold a zero byte, which would cut it short as
    // a C path.
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    // Refuses drive-style prefixes such as "C:x".
    if (name.size() >= 2 && name[1] == ':')
        return false;
    const bool folder = name.back() == '/';
    // Only one trailing slash is stripped: "a/" gives "a", while "a//" leaves an empty part and is
    // refused.
    const std::vector<std::string> parts = partsOf(folder ? name.substr(0, name.size() - 1) : name);
    // A first part naming the staging folder is refused, so no entry can land inside the staging
    // tree itself.
    if (parts.front() == kStagingName)
        return false;
    for (const std::string& part : parts) {
        if (part.empty() || part == "." || part == "..")
            return false;
    }
    return true;
}

bool PackageUnpacker::unpack(const std::string& archivePath, const std::string& folder, const Limits& limits,
                             std::string* error)
{
    unzFile archive = unzOpen64(archivePath.c_str());
    if (!archive) {
        // When minizip refuses the file, an empty archive still counts as success, with an empty
        // error.
        const bool empty = isEmptyArchive(archivePath);
        if (error)
            *error = empty ? "" : "cannot open the package";
        return empty;
    }
    bool ok = false;
    std::string why;
    {
        // The scope ends before unzClose, so the staging folder is removed before the archive is
        // closed and the result reported.
        Unpacking unpacking(folder, limits);
        ok = unpacking.run(archive);
        why = unpacking.error();
    }
    unzClose(archive);
    if (error)
        *error = why;
    return ok;
}
