// The platform part of the file utilities on Linux: a resource folder stands in for the
// application bundle, per-game XDG folders for the Documents and Caches folders, and the
// property-list readers and writer of this engine for the platform's.
#pragma once

#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

class CCFileUtilsIOS : public CCFileUtils
{
  public:
    // The current game's per-user folders, each ending in '/', created (mode 0700) when
    // missing: game-client/<game key>/ under the XDG data, state, cache and config homes, or,
    // when the environment variable ENGINE_USER_ROOT is set, under that folder (Documents/,
    // Library/, Caches/, Preferences/). UserFolders decides them.
    static std::string documentsDirectory();
    // The application's private files that are not the user's documents (the kits' records).
    static std::string libraryDirectory();
    static std::string cachesDirectory();
    static std::string preferencesDirectory();

    ~CCFileUtilsIOS() override;

    std::string getWritablePath() override;
    bool fileExists(const std::string& strFilePath) override;
    bool pathIsAbsolute(const std::string& strPath) override;
    std::string existingPathInDirectory(const std::string& directory, const std::string& filename) override;

    CCDictionary* dictionaryFromPropertyListFile(const std::string& filename) override;
    bool writePropertyListFile(CCDictionary* dict, const std::string& fullPath) override;
    CCArray* arrayFromPropertyListFile(const std::string& filename) override;
};

} // namespace engine
