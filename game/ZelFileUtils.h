// ZelFileUtils: the game's per-version update folder under the writable path, where
// downloaded packages, unpacked updates and shared screenshots live. The folder is made on
// first use; filesRealPaht picks the copy of a file that wins (an existing path, else the
// update folder's copy, else the name as given). Main thread only.
#pragma once

#include <string>

class ZelFileUtils
{
  public:
    // Stores the version folder name ("1.2.0" becomes "1.2.0/"). Must come before the first
    // getSDPath: the folder is prepared once, with the name known then.
    static void setVersionFolder(const std::string& version);

    // The update folder: <writable path>QRB/<version>/. The first call creates the tree.
    static std::string getSDPath();

    // Makes the last level of `path` (mode 0755). True when made or already there.
    static bool createDirectory(const std::string& path);

    // `name` when it exists as given; else the update folder's copy when that exists; else
    // `name` unchanged.
    static std::string filesRealPaht(const std::string& name);

    // Whether `path` names a file inside the writable folder: its folder, links resolved, is
    // the writable folder or lies below it, and its last part is a plain name.
    static bool isInsideWritableFolder(const std::string& path);

    // Writes `size` bytes over any file at `path` (inside the writable folder only); false
    // when refused or not written.
    static bool saveBytes(const std::string& path, const unsigned char* bytes, size_t size);
    // At most kMaxLoadedBytes from the start of the file at `path` (inside the writable folder
    // only); false when refused or unreadable.
    static bool loadBytes(const std::string& path, std::string* bytes);
    static constexpr size_t kMaxLoadedBytes = 10000;

    // a.b.c as a * 10000 + b * 100 + c, each part read from its leading decimal digits (an
    // optional sign first; none give 0); missing parts count 0. Saturates at the int range.
    static int getVersionInteger(const std::string& version);

  private:
    static void prepareUpdateFolder();
    static void ensureDirectory(const std::string& path);

    static std::string s_versionFolder;
    static std::string s_updatePath;
    static bool s_prepared;
};
