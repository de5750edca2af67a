// The file utilities: turns resource names into full paths through the file-name lookup
// dictionary, the search paths and the resolution directories (with a cache of names
// already found), reads whole files (reassembling scrambled images and archives) and
// entries of zip archives, and gives the property-list readers and the writable folder.
// One process-wide instance; lookups may also come from a loader's background thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/TypeInfo.h"

namespace engine {

class CCArray;
class CCDictionary;

class CCFileUtils : public TypeInfo
{
  public:
    using ScrambleMarker = std::array<unsigned char, 8>;

    static CCFileUtils* sharedFileUtils();
    static void purgeFileUtils();

    // The folder that stands in for the application bundle: relative resource names are
    // looked up below it. Defaults to the working directory at first use.
    static void setBundleRoot(const std::string& directory);
    static std::string getBundleRoot();

    // The 8 bytes that begin every scrambled resource file (built-in default until set).
    static void setScrambleMarker(const ScrambleMarker& marker);
    static ScrambleMarker getScrambleMarker();

    uint32_t getClassTypeInfo() override;
    ~CCFileUtils() override;
    virtual void purgeCachedEntries();

    // Whole content of a resource (un-scrambled where marked), as a new[] array the caller
    // releases with delete[]; null and *pSize 0 when it cannot be read.
    virtual unsigned char* readFileData(const char* pszFileName, const char* pszMode, unsigned long* pSize);
    // One entry of a zip archive (archive path used as given), as a new[] array.
    virtual unsigned char* readFileDataFromZip(const char* pszZipFilePath, const char* pszFileName,
                                               unsigned long* pSize);

    virtual std::string fullPathForFilename(const char* pszFileName);
    virtual void loadFilenameLookupDictionaryFromFile(const char* filename);
    // Keeps a copy of the entries that map a name to a file inside the game; each entry naming
    // a file outside it is left out with a log line.
    virtual void setLookupDictionary(CCDictionary* pFilenameLookupDict);
    virtual const char* fullPathFromRelativeFile(const char* pszFilename, const char* pszRelativeFile);
    virtual void replaceSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const char* order);
    virtual const std::vector<std::string>& searchResolutionsOrder();
    virtual void replaceSearchPaths(const std::vector<std::string>& searchPaths);
    virtual void addSearchPath(const char* path);
    virtual void dropSearchPath(const char* path);
    virtual const std::vector<std::string>& searchPaths();
    // The folders resource names are found under, as absolute paths: the game folder and every
    // search path (the update folder among them). Names from outside data may not leave them.
    // The list is kept until the search paths or the game folder change; a list handed out
    // never changes.
    std::shared_ptr<const std::vector<std::string>> resourceRoots();
    // Counts the changes of the game folder and of any file utilities' search paths, so that
    // what is made from the resource roots can be kept while the count stays (the log names
    // script files relative to them on every line a script call causes).
    static unsigned resourceRootChanges();
    virtual std::string getWritablePath() = 0;
    virtual bool fileExists(const std::string& strFilePath) = 0;
    virtual bool pathIsAbsolute(const std::string& strPath);
    virtual void setPopupNotify(bool bNotify);
    virtual bool isPopupNotify();

    virtual bool init();
    virtual std::string lookupFilename(const char* pszFileName);
    virtual std::string resolvePathInSearchPath(const std::string& filename, const std::string& resolutionDirectory,
                                                const std::string& searchPath);
    virtual std::string existingPathInDirectory(const std::string& directory, const std::string& filename);

    // Property lists (see CCFileUtilsIOS): the readers return a new container owned by
    // the caller; the writer reports whether the file was written.
    virtual CCDictionary* dictionaryFromPropertyListFile(const std::string& filename);
    virtual bool writePropertyListFile(CCDictionary* dict, const std::string& fullPath);
    virtual CCArray* arrayFromPropertyListFile(const std::string& filename);

  protected:
    CCFileUtils();

    std::string normalizeSearchPath(const std::string& path);

    CCDictionary* m_pFilenameLookupDict = nullptr;
    std::vector<std::string> m_searchResolutionsOrderArray;
    std::vector<std::string> m_searchPathArray;
    std::string m_strDefaultResRootPath;
    std::map<std::string, std::string> m_fullPathCache;
    // Guards the cache, the lists and the lookup dictionary against lookups running on
    // a background thread while the main thread resolves names or changes the lists.
    std::recursive_mutex m_mutex;

  private:
    static CCFileUtils* s_sharedFileUtils;

    // resourceRoots' list, made anew when null or older than the last change of the roots.
    std::shared_ptr<const std::vector<std::string>> m_resourceRoots;
    unsigned m_resourceRootsChanges = 0; // resourceRootChanges() when it was made
};

} // namespace engine
