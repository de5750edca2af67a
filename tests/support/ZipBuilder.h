// Zip archives made by the tests at run time: entries with their contents, folder entries,
// link entries, stored (uncompressed) entries, and checksum damage.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ZipEntry
{
    std::string name; // folder entries end with "/"
    std::string content;
    bool link = false;   // a symbolic link to `content`, as unix zip tools store one
    bool stored = false; // no compression, so the content appears verbatim in the archive
};

// The archive's bytes; empty when it cannot be made.
std::string buildZip(const std::vector<ZipEntry>& entries);

// Writes bytes to a file; false when it cannot.
bool writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);

// Flips one byte inside the first occurrence of `content` in the archive (a stored entry's
// data), so the entry's checksum no longer matches.
std::string damageContent(std::string archive, const std::string& content);

} // namespace testsupport
