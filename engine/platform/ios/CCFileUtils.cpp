// Search-path resolution, whole-file reading with de-scrambling, and zip entry reading.
#include "engine/platform/ios/CCFileUtils.h"

#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/base/ZipUtils.h"
#include "engine/base/ccResourceName.h"
#include "engine/platform/ios/CCFileUtilsIOS.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

namespace engine {

// The instance sharedFileUtils hands out. It is created on the first call and deleted by
// purgeFileUtils, and both steps run under singletonMutex.
CCFileUtils* CCFileUtils::s_sharedFileUtils = nullptr;

namespace {

// A process-wide flag that setPopupNotify and isPopupNotify only store and return. Every instance
// shares it.
bool s_popupNotify = true;

// Settings shared by all file utilities behind one mutex: the bundle root, empty until it is set
// or first read, and the 8 bytes that readFileData compares with the start of a file.
struct HostSettings
{
    std::mutex mutex;
    std::string bundleRoot;
    CCFileUtils::ScrambleMarker marker{{'Q', 'R', 'B', 0x1A, 'S', 'C', 'R', 0x01}};
};

// A function-local static, so the settings are built on first use, whatever order other statics
// start in.
HostSettings& hostSettings()
{
    static HostSettings settings;
    return settings;
}

// Bumped after the game folder or a file utilities' search paths change.
std::atomic<unsigned> s_resourceRootChanges{0};

// Guards creating and deleting s_sharedFileUtils, so two threads calling sharedFileUtils at the
// same time build one instance.
std::mutex& singletonMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string extensionOf(const std::string& path)
{
    // Returns everything from the last '.' on, dot included. The dot may lie in a folder name:
    // "a.b/c" gives ".b/c", which matches no scrambled kind.
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

bool isScrambledKind(const std::string& extension)
{
    // The comparison is case-sensitive, so ".PNG" is never unscrambled.
    return extension == ".png" || extension == ".jpg" || extension == ".ccz";
}

// Puts the four blocks of a scrambled payload (stored last block first) back in order.
unsigned char* unscramble(const unsigned char* content, unsigned long n)
{
    // n counts the payload only, without the 8 marker bytes. At least one byte is allocated, so an
    // empty payload still yields an array the caller can delete.
    auto* out = new (std::nothrow) unsigned char[n > 0 ? n : 1];
    if (!out)
        return nullptr;
    const unsigned char* payload = content + 8;
    // The first three blocks hold n / 4 bytes each and the last takes the remainder. For n = 10, q
    // = 2: payload bytes 0..3 go to out 6..9, 4..5 to 4..5, 6..7 to 2..3 and 8..9 to 0..1.
    unsigned long q = n / 4;
    std::memcpy(out + 3 * q, payload, n - 3 * q);
    std::memcpy(out + 2 * q, payload + n - 3 * q, q);
    std::memcpy(out + q, payload + n - 2 * q, q);
    std::memcpy(out, payload + n - q, q);
    return out;
}

// The dictionary's entries that map a name to a file inside the game, the names in normal form,
// as a new dictionary owned by the caller. The dictionary is outside data (an update may bring
// it): an entry naming a file outside the game is left out with a log line, as if the name had
// none; entries mapping to no text are left out as lookups ignore them.
CCDictionary* judgedLookups(CCDictionary* lookups)
{
    auto* judged = new CCDictionary();
    // Only string-keyed dictionaries can map names. Any other kind yields an empty copy, so every
    // lookup falls back to the name itself.
    if (lookups->getType() != CCDictionary::kCCDictStr)
        return judged;
    CCDICT_FOREACH(lookups, entry)
    {
        auto* mapped = dynamic_cast<CCString*>(entry->getObject());
        if (!mapped || mapped->length() == 0)
            continue;
        const std::string path =
            ccResourcePathInFolder("", mapped->getString(), "File lookup dictionary", entry->getStrKey(), "a file");
        if (path.empty())
            continue;
        auto* kept = new CCString(path);
        judged->setObject(kept, entry->getStrKey());
        kept->release();
    }
    return judged;
}

} // namespace

CCFileUtils* CCFileUtils::sharedFileUtils()
{
    std::lock_guard<std::mutex> lock(singletonMutex());
    // init runs under the same lock, so no caller sees an instance before its search lists exist.
    if (!s_sharedFileUtils) {
        s_sharedFileUtils = new CCFileUtilsIOS();
        s_sharedFileUtils->init();
    }
    return s_sharedFileUtils;
}

void CCFileUtils::purgeFileUtils()
{
    std::lock_guard<std::mutex> lock(singletonMutex());
    delete s_sharedFileUtils;
    s_sharedFileUtils = nullptr;
}

void CCFileUtils::setBundleRoot(const std::string& directory)
{
    HostSettings& settings = hostSettings();
    std::string absolute = directory;
    // A relative folder is anchored at the working directory now, so later directory changes do
    // not move it; "." stands in if getcwd fails. For example, "res/" under /home/u becomes
    // "/home/u/res/" and then loses its slash.
    if (!absolute.empty() && absolute[0] != '/') {
        char cwd[4096];
        absolute = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + absolute;
    }
    // Trailing slashes are dropped because callers append "/", but a lone "/" is kept. An empty
    // folder stays empty, and getBundleRoot then falls back to the working directory.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.bundleRoot = absolute;
    // The resource roots are built from the bundle root, so this invalidates the cached list in
    // every instance.
    ++s_resourceRootChanges;
}

std::string CCFileUtils::getBundleRoot()
{
    HostSettings& settings = hostSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    // The fallback is stored, so the working directory at the first read stays the root even if
    // the working directory changes later.
    if (settings.bundleRoot.empty()) {
        char cwd[4096];
        settings.bundleRoot = getcwd(cwd, sizeof cwd) ? cwd : ".";
    }
    return settings.bundleRoot;
}

void CCFileUtils::setScrambleMarker(const ScrambleMarker& marker)
{
    HostSettings& settings = hostSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    settings.marker = marker;
}

CCFileUtils::ScrambleMarker CCFileUtils::getScrambleMarker()
{
    HostSettings& settings = hostSettings();
    std::lock_guard<std::mutex> lock(settings.mutex);
    return settings.marker;
}

CCFileUtils::CCFileUtils() = default;

CCFileUtils::~CCFileUtils()
{
    if (m_pFilenameLookupDict)
        m_pFilenameLookupDict->release();
}

uint32_t CCFileUtils::getClassTypeInfo()
{
    static const uint32_t id = ccClassTypeId("N6engine11CCFileUtilsE");
    return id;
}

bool CCFileUtils::init()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Starts with one search path, the default root, and one empty resolution directory, so a name
    // is looked up under that root alone until paths are added.
    m_searchPathArray.assign(1, m_strDefaultResRootPath);
    ++s_resourceRootChanges;
    m_searchResolutionsOrderArray.assign(1, "");
    return true;
}

void CCFileUtils::purgeCachedEntries()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
}

unsigned char* CCFileUtils::readFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize)
{
    unsigned long ignored = 0;
    // Callers may pass null for the size. Writes then go to a local, so the code below needs no
    // null checks.
    unsigned long& size = pSize ? *pSize : ignored;
    size = 0;
    if (!pszFileName || !pszMode)
        return nullptr;
    std::string full = fullPathForFilename(pszFileName);
    FILE* file = std::fopen(full.c_str(), pszMode);
    if (!file)
        return nullptr;
    struct stat info
    {
    };
    long length = -1;
    // Only regular files are read. For a directory, a pipe or a failed stat, length stays -1 and
    // the call returns null.
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    unsigned char* content = nullptr;
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0)
        content = new (std::nothrow) unsigned char[length > 0 ? size_t(length) : 1];
    if (!content) {
        std::fclose(file);
        return nullptr;
    }
    unsigned long read = std::fread(content, 1, size_t(length), file);
    std::fclose(file);

    ScrambleMarker marker = getScrambleMarker();
    // All three must hold: at least the 8 marker bytes, a .png, .jpg or .ccz name after
    // resolution, and a matching marker. Any other file is returned as read, marker or not.
    if (read >= 8 && isScrambledKind(extensionOf(full)) && std::memcmp(content, marker.data(), 8) == 0) {
        unsigned char* payload = unscramble(content, read - 8);
        delete[] content;
        // If the unscrambled copy cannot be allocated, the call returns null with size 0, and the
        // bytes read are already freed.
        if (payload)
            size = read - 8;
        return payload;
    }
    size = read;
    return content;
}

unsigned char* CCFileUtils::readFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                                unsigned long* pSize)
{
    unsigned long ignored = 0;
    unsigned long& size = pSize ? *pSize : ignored;
    size = 0;
    // An empty archive path is refused here. An empty entry name is left to unzLocateFile.
    if (!pszZipFilePath || !pszFileName || !*pszZipFilePath)
        return nullptr;
    unzFile zip = unzOpen(pszZipFilePath);
    if (!zip)
        return nullptr;
    unsigned char* buffer = nullptr;
    unz_file_info info{};
    char entryName[260];
    // The argument 1 makes the entry lookup case-sensitive. Entries larger than
    // ZipUtils::kMaxUncompressedSize are refused before anything is allocated.
    if (unzLocateFile(zip, pszFileName, 1) == UNZ_OK &&
        unzGetCurrentFileInfo(zip, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size <= ZipUtils::kMaxUncompressedSize && unzOpenCurrentFile(zip) == UNZ_OK) {
        // The recorded size is only believed when the entry yields exactly that many bytes
        // and its checksum matches (checked by closing it after the last byte).
        unsigned long expected = info.uncompressed_size;
        buffer = new (std::nothrow) unsigned char[expected > 0 ? expected : 1];
        int read = buffer ? unzReadCurrentFile(zip, buffer, unsigned(expected)) : -1;
        // The entry is closed even when allocation or reading failed.
        int closed = unzCloseCurrentFile(zip);
        if (read >= 0 && static_cast<unsigned long>(read) == expected && closed == UNZ_OK) {
            size = expected;
        } else {
            delete[] buffer;
            buffer = nullptr;
        }
    }
    unzClose(zip);
    return buffer;
}

std::string CCFileUtils::fullPathForFilename(const char* pszFileName)
{
    if (!pszFileName)
        return std::string();
    std::string name = pszFileName;
    // Absolute names (in CCFileUtilsIOS also those starting with '~') skip the lookup dictionary,
    // the search paths and the cache.
    if (pathIsAbsolute(name))
        return name;

    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto cached = m_fullPathCache.find(name);
    // The cache is keyed by the name as asked, before the lookup dictionary maps it. It is cleared
    // whenever the dictionary, the paths or the resolutions are replaced.
    if (cached != m_fullPathCache.end())
        return cached->second;

    std::string mapped = lookupFilename(pszFileName);
    // Each search path is tried with every resolution directory before the next path, so path
    // order outranks resolution order. With paths "patch/" and "" and resolutions "hd/" and "",
    // the order is patch with hd, patch plain, root with hd, root plain.
    for (const std::string& searchPath : m_searchPathArray) {
        for (const std::string& resolution : m_searchResolutionsOrderArray) {
            std::string candidate = resolvePathInSearchPath(mapped, resolution, searchPath);
            if (!candidate.empty()) {
                m_fullPathCache[name] = candidate;
                return candidate;
            }
        }
    }
    // A name found nowhere is returned unchanged and is not cached, so a file that appears later
    // is still found.
    return name;
}

std::string CCFileUtils::lookupFilename(const char* pszFileName)
{
    // The mutex is recursive because fullPathForFilename already holds it when it calls here.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_pFilenameLookupDict && pszFileName) {
        auto* mapped = dynamic_cast<CCString*>(m_pFilenameLookupDict->objectForKey(std::string(pszFileName)));
        if (mapped && mapped->length() > 0)
            return mapped->getString();
    }
    return pszFileName ? pszFileName : "";
}

std::string CCFileUtils::resolvePathInSearchPath(const std::string& filename, const std::string& resolutionDirectory,
                                                 const std::string& searchPath)
{
    size_t slash = filename.rfind('/');
    std::string directoryPart = slash == std::string::npos ? std::string() : filename.substr(0, slash + 1);
    std::string filePart = slash == std::string::npos ? filename : filename.substr(slash + 1);
    // The resolution directory goes between the name's folder and its file part. "ui/button.png"
    // with resolution "hd/" and search path "patch/" tests the directory "patch/ui/hd/" with the
    // file "button.png".
    return existingPathInDirectory(searchPath + directoryPart + resolutionDirectory, filePart);
}

std::string CCFileUtils::existingPathInDirectory(const std::string& directory, const std::string& filename)
{
    std::string path = directory + filename;
    return fileExists(path) ? path : std::string();
}

void CCFileUtils::loadFilenameLookupDictionaryFromFile(const char* filename)
{
    std::string full = fullPathForFilename(filename);
    if (full.empty())
        return;
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(full.c_str());
    if (!dict)
        return;
    auto* metadata = dynamic_cast<CCDictionary*>(dict->objectForKey(std::string("metadata")));
    auto* version = metadata ? dynamic_cast<CCString*>(metadata->objectForKey(std::string("version"))) : nullptr;
    // A file without metadata.version equal to 1 is ignored, and the current dictionary stays in
    // place.
    if (!version || version->intValue() != 1)
        return;
    // A file with no "filenames" dictionary passes null, which clears the current dictionary.
    setLookupDictionary(dynamic_cast<CCDictionary*>(dict->objectForKey(std::string("filenames"))));
}

void CCFileUtils::setLookupDictionary(CCDictionary* pFilenameLookupDict)
{
    // The entries are judged before the lock is taken. The old dictionary is swapped out under the
    // lock, and the cache is cleared with it, because cached paths were found through the old
    // mappings.
    CCDictionary* judged = pFilenameLookupDict ? judgedLookups(pFilenameLookupDict) : nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    if (m_pFilenameLookupDict)
        m_pFilenameLookupDict->release();
    m_pFilenameLookupDict = judged;
}

const char* CCFileUtils::fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile)
{
    std::string relative = pszRelativeFile ? pszRelativeFile : "";
    size_t slash = relative.rfind('/');
    // Keeps the relative file's folder up to and including its last '/'. A relative file with no
    // '/' adds nothing. The name is mapped by the lookup dictionary but is not searched.
    std::string directory = slash == std::string::npos ? std::string() : relative.substr(0, slash + 1);
    return CCString::create(directory + lookupFilename(pszFilename))->getCString();
}

std::string CCFileUtils::normalizeSearchPath(const std::string& path)
{
    // A relative path goes under the default root, and a non-empty result gets a trailing '/':
    // "patch" becomes root + "patch/". With an empty root, "" stays "".
    std::string prefixed = (pathIsAbsolute(path) ? std::string() : m_strDefaultResRootPath) + path;
    if (!prefixed.empty() && prefixed.back() != '/')
        prefixed += '/';
    return prefixed;
}

void CCFileUtils::replaceSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    m_searchResolutionsOrderArray.clear();
    bool hasEmpty = false;
    for (std::string directory : searchResolutionsOrder) {
        if (directory.empty())
            hasEmpty = true;
        else if (directory.back() != '/')
            directory += '/';
        m_searchResolutionsOrderArray.push_back(directory);
    }
    // When the list lacks the plain (empty) directory it is appended last, so a name with no
    // variant for a resolution is still found.
    if (!hasEmpty)
        m_searchResolutionsOrderArray.emplace_back();
}

void CCFileUtils::addSearchResolutionsOrder(const char* order)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Unlike replaceSearchResolutionsOrder, this adds no '/' and does not clear the cache.
    m_searchResolutionsOrderArray.emplace_back(order ? order : "");
}

const std::vector<std::string>& CCFileUtils::searchResolutionsOrder()
{
    return m_searchResolutionsOrderArray;
}

void CCFileUtils::replaceSearchPaths(const std::vector<std::string>& searchPaths)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fullPathCache.clear();
    m_searchPathArray.clear();
    bool hasDefaultRoot = false;
    for (const std::string& path : searchPaths) {
        std::string normalized = normalizeSearchPath(path);
        if (normalized == m_strDefaultResRootPath)
            hasDefaultRoot = true;
        m_searchPathArray.push_back(normalized);
    }
    // The default root stays as the last fallback when the caller leaves it out.
    if (!hasDefaultRoot)
        m_searchPathArray.push_back(m_strDefaultResRootPath);
    ++s_resourceRootChanges;
}

void CCFileUtils::addSearchPath(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The new path is searched after every existing one. The cache is kept, so names already
    // cached keep the path found before.
    m_searchPathArray.push_back(normalizeSearchPath(path ? path : ""));
    ++s_resourceRootChanges;
}

void CCFileUtils::dropSearchPath(const char* path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Only the first match is removed. The default root can be dropped here too.
    auto it = std::find(m_searchPathArray.begin(), m_searchPathArray.end(), normalizeSearchPath(path ? path : ""));
    if (it != m_searchPathArray.end()) {
        m_searchPathArray.erase(it);
        ++s_resourceRootChanges;
    }
}

const std::vector<std::string>& CCFileUtils::searchPaths()
{
    return m_searchPathArray;
}

unsigned CCFileUtils::resourceRootChanges()
{
    return s_resourceRootChanges.load();
}

std::shared_ptr<const std::vector<std::string>> CCFileUtils::resourceRoots()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const unsigned changes = s_resourceRootChanges.load();
    // The list is rebuilt only when the global count has moved since it was made. A list already
    // handed out is replaced, never changed.
    if (m_resourceRoots && m_resourceRootsChanges == changes)
        return m_resourceRoots;
    // The game folder always comes first, and relative search paths are placed under it. With
    // bundle root "/g" and paths "patch/" and "", the roots are "/g/", "/g/patch/" and "/g/".
    const std::string game = getBundleRoot() + "/";
    auto roots = std::make_shared<std::vector<std::string>>(1, game);
    for (const std::string& path : m_searchPathArray)
        roots->push_back(pathIsAbsolute(path) ? path : game + path);
    m_resourceRoots = std::move(roots);
    m_resourceRootsChanges = changes;
    return m_resourceRoots;
}

bool CCFileUtils::pathIsAbsolute(const std::string& strPath)
{
    // The base treats only '/' as absolute. CCFileUtilsIOS also counts '~'.
    return !strPath.empty() && strPath[0] == '/';
}

void CCFileUtils::setPopupNotify(bool bNotify)
{
    s_popupNotify = bNotify;
}

bool CCFileUtils::isPopupNotify()
{
    return s_popupNotify;
}

CCDictionary* CCFileUtils::dictionaryFromPropertyListFile(const std::string&)
{
    // The base class has no property-list support. CCFileUtilsIOS overrides all three of these.
    return nullptr;
}

bool CCFileUtils::writePropertyListFile(CCDictionary*, const std::string&)
{
    return false;
}

CCArray* CCFileUtils::arrayFromPropertyListFile(const std::string&)
{
    return nullptr;
}

} // namespace engine
