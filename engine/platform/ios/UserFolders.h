// The per-user folders of the game being run, the one place that decides where a game's own
// data lives. On the phone each application has its own container; here each game gets its
// own folders below the XDG homes, "game-client/<key>/", the key being the game's bundle
// identifier, or a name made from its folder's path when it has no usable one. Tests set
// ENGINE_USER_ROOT, which stands for the one game's own container (not keyed).
#pragma once

#include <string>

namespace engine {

class UserFolders
{
  public:
    enum class Kind { Documents, Library, Caches, Preferences };

    // Makes the game in `gameFolder` the one whose folders are given: its key comes from the
    // "bundleIdentifier" of the folder's own AppInfo.plist (never an updated copy, which lives
    // in the keyed folders itself). Called at start-up before any folder is asked for; until
    // then the bundle root counts as the game.
    static void selectGame(const std::string& gameFolder);
    // The current game's key: a single safe path component.
    static std::string gameKey();

    // The folder of one kind, ending in '/', created (mode 0700) when missing:
    // $ENGINE_USER_ROOT/<Kind>/ when set, else <XDG home of the kind>/game-client/<key>/.
    static std::string folder(Kind kind);
    // The folder every game of this user shares, ending in '/', created when missing: the
    // publisher kit's device identity and pasteboard, which the phone shares between apps.
    static std::string sharedFolder();

    // The key of a game: the identifier when it is safe as a folder name, else the folder's
    // key. The identifier is outside data, so nothing in it may choose another folder.
    static std::string keyFor(const std::string& bundleIdentifier, const std::string& gameFolder);
    // 1 to 128 of [A-Za-z0-9._-], and neither "." nor "..".
    static bool isSafeIdentifier(const std::string& identifier);
    // The folder's base name cleaned to [A-Za-z0-9._-], "-", and a hash of its absolute path:
    // stable for one folder, distinct for two.
    static std::string folderKey(const std::string& gameFolder);
};

} // namespace engine
