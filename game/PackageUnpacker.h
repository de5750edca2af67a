// PackageUnpacker: unpacks an update package (a zip archive from the network) into a folder,
// all or nothing. Entries are first written into a staging folder inside the target folder and
// moved into place only once every entry has been read whole with a good checksum; a package
// that fails leaves the folder's previous files as they were and the staging folder removed.
//
// Entry names are confined to the folder: absolute names, "." and ".." parts, empty parts,
// backslashes, drive prefixes, names of kNameBuffer bytes or more and symbolic links are refused,
// and nothing is written through a symbolic link found in the folder. Entry and package sizes
// are capped by the bytes actually read. A file entry's folder must come earlier in the package
// as a folder entry or exist in the target folder already; no other folders are made.
#pragma once

#include <cstdint>
#include <string>

class PackageUnpacker
{
  public:
    static constexpr size_t kNameBuffer = 512;
    static constexpr const char* kStagingName = ".update-staging";

    struct Limits
    {
        uint64_t maxEntryBytes = 256ull << 20;
        uint64_t maxTotalBytes = 1ull << 30;
        uint64_t maxEntries = 65535;
    };

    // Unpacks the archive at `archivePath` into `folder`, a path prefix ending with "/". True
    // when every entry is in place; otherwise false with the reason in `error` (may be null).
    static bool unpack(const std::string& archivePath, const std::string& folder, const Limits& limits,
                       std::string* error);

    // Whether an entry name may be unpacked (see above).
    static bool acceptableName(const std::string& name);
};
