// Per-user folders keyed by the game, and the key's derivation from the game folder.
#include "engine/platform/ios/UserFolders.h"

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCPropertyList.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

const char kAppFolder[] = "game-client";
const char kSharedFolder[] = "zr-shared";
// Identifiers longer than this fall back to a key derived from the game folder.
const size_t kMaxKeyLength = 128;
// The folder name part of a derived key is cut to this length before the hash is added.
const size_t kMaxBaseNameLength = 64;

// Where a folder kind lives: an XDG variable with its default below home, or a subfolder of
// ENGINE_USER_ROOT.
struct KindPlace
{
    const char* xdgVariable;
    const char* xdgDefault; // below the home folder
    const char* rootSubfolder;
};

KindPlace placeOf(UserFolders::Kind kind)
{
    switch (kind) {
    case UserFolders::Kind::Documents:
        return {"XDG_DATA_HOME", ".local/share", "Documents"};
    case UserFolders::Kind::Library:
        return {"XDG_STATE_HOME", ".local/state", "Library"};
    case UserFolders::Kind::Caches:
        return {"XDG_CACHE_HOME", ".cache", "Caches"};
    case UserFolders::Kind::Preferences:
        break;
    }
    // Preferences, and any value outside the listed kinds, use the config place.
    return {"XDG_CONFIG_HOME", ".config", "Preferences"};
}

// The key is read from kit threads too; it is chosen once at start-up.
struct KeyState
{
    std::mutex mutex;
    std::string key;
};

KeyState& keyState()
{
    // A function-local static is built once, on first call, even when threads race to it.
    static KeyState state;
    return state;
}

bool isKeyCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// FNV-1a: the same text gives the same hash in every build and run, unlike std::hash.
uint64_t stableHash(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string userRoot()
{
    const char* root = std::getenv("ENGINE_USER_ROOT");
    // An empty variable counts as unset.
    return root && *root ? root : "";
}

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    // Without HOME, the password entry's home folder, then /tmp.
    return entry && entry->pw_dir ? entry->pw_dir : "/tmp";
}

// An absolute XDG variable, or its default below the home folder (relative values are to be
// ignored).
std::string xdgHome(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? std::string(value) : homeDirectory() + "/" + fallback;
}

void makeDirectories(const std::string& path)
{
    // Creates each prefix that ends before a slash, then the whole path; "/a/b" makes "/a" then
    // "/a/b". Starting at index 1 skips the leading slash.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // Stops at the first failure other than an existing folder; callers still get the path.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (slash == std::string::npos)
            return;
    }
}

std::string madeFolder(const std::string& folder)
{
    makeDirectories(folder);
    return folder + "/";
}

std::string bundleIdentifierIn(const std::string& gameFolder)
{
    PlistValue info;
    // A missing or unreadable file, or one whose top is not a dictionary, gives an empty
    // identifier.
    if (!CCPropertyList::readFile(gameFolder + "/AppInfo.plist", info) || info.type != PlistValue::Type::Dictionary)
        return std::string();
    const PlistValue* identifier = info.find("bundleIdentifier");
    return identifier && identifier->type == PlistValue::Type::String ? identifier->string : std::string();
}

} // namespace

void UserFolders::selectGame(const std::string& gameFolder)
{
    const std::string identifier = bundleIdentifierIn(gameFolder);
    const std::string key = keyFor(identifier, gameFolder);
    // Logged only when an identifier was found but rejected; a missing one falls back silently.
    if (!identifier.empty() && key != identifier)
        CCLogError("UserFolders: the bundleIdentifier is not usable as a folder name; the game's data is in %s",
                   key.c_str());
    KeyState& state = keyState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.key = key;
}

std::string UserFolders::gameKey()
{
    KeyState& state = keyState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // An empty key means none was selected yet.
        if (!state.key.empty())
            return state.key;
    }
    // The lock is released first because selectGame takes it; two threads may both select, each
    // storing the key for the bundle root.
    selectGame(CCFileUtils::getBundleRoot());
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.key;
}

std::string UserFolders::folder(Kind kind)
{
    const KindPlace place = placeOf(kind);
    const std::string root = userRoot();
    // With ENGINE_USER_ROOT set, folders hold no game key, so every game shares them.
    if (!root.empty())
        return madeFolder(root + "/" + place.rootSubfolder);
    // Caches with XDG_CACHE_HOME unset and HOME /home/u gives /home/u/.cache/game-client/<key>/.
    return madeFolder(xdgHome(place.xdgVariable, place.xdgDefault) + "/" + kAppFolder + "/" + gameKey());
}

std::string UserFolders::sharedFolder()
{
    const std::string root = userRoot();
    return madeFolder(root.empty() ? xdgHome("XDG_DATA_HOME", ".local/share") + "/" + kSharedFolder : root + "/Shared");
}

std::string UserFolders::keyFor(const std::string& bundleIdentifier, const std::string& gameFolder)
{
    return isSafeIdentifier(bundleIdentifier) ? bundleIdentifier : folderKey(gameFolder);
}

bool UserFolders::isSafeIdentifier(const std::string& identifier)
{
    // "." and ".." pass the character check, so they are rejected by name.
    if (identifier.empty() || identifier.size() > kMaxKeyLength || identifier == "." || identifier == "..")
        return false;
    for (char c : identifier)
        if (!isKeyCharacter(c))
            return false;
    return true;
}

std::string UserFolders::folderKey(const std::string& gameFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists; on error the absolute path is
    // only normalized lexically.
    fs::path path = fs::weakly_canonical(fs::absolute(gameFolder, error), error);
    if (error)
        path = fs::absolute(gameFolder, error).lexically_normal();
    std::string absolute = path.string();
    // Trailing slashes go so the base is the last real name; "/" alone stays.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();

    std::string base = absolute.substr(absolute.find_last_of('/') + 1);
    if (base.size() > kMaxBaseNameLength)
        base.resize(kMaxBaseNameLength);
    for (char& c : base)
        if (!isKeyCharacter(c))
            c = '_';
    // Empty only for the root folder.
    if (base.empty())
        base = "game";
    char hash[17];
    // Sixteen zero-padded hex digits of the whole path, so two folders with the same name get
    // different keys.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(stableHash(absolute)));
    return base + "-" + hash;
}

} // namespace engine
