// Zip archives for the tests, written with minizip into a temporary file (see ZipBuilder.h).
#include "tests/support/ZipBuilder.h"

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {
// This is the version-made-by value for each entry. Its high byte marks the host as unix, which
// lets zip readers take the upper 16 bits of external_fa as a unix mode word.
constexpr unsigned long kMadeOnUnix = 3u << 8 | 20;
// These are unix mode words, with the symlink, regular-file and directory type bits plus
// permissions. Each entry's word is shifted into the upper half of external_fa.
constexpr unsigned long kLinkMode = 0120777;
constexpr unsigned long kFileMode = 0100644;
constexpr unsigned long kFolderMode = 040755;
} // namespace

std::string buildZip(const std::vector<ZipEntry>& entries)
{
    char path[] = "/tmp/test-zip-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    // mkstemp only reserves a unique name. Its descriptor is closed, and minizip creates the
    // archive at that path itself.
    zipFile zip = zipOpen64(path, APPEND_STATUS_CREATE);
    bool ok = zip != nullptr;
    for (const ZipEntry& entry : entries) {
        if (!ok)
            break;
        zip_fileinfo info{};
        const bool folder = !entry.name.empty() && entry.name.back() == '/';
        info.external_fa = (entry.link ? kLinkMode : folder ? kFolderMode : kFileMode) << 16;
        // Stored entries and folders use method 0, so a stored entry's bytes lie verbatim in the
        // archive where damageContent can find them. -MAX_WBITS makes deflated data raw, without a
        // zlib header.
        const int method = entry.stored || folder ? 0 : Z_DEFLATED;
        ok = zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                  Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                  kMadeOnUnix, 0) == ZIP_OK;
        if (ok && !entry.content.empty())
            ok = zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())) == ZIP_OK;
        // The entry is closed even after a failed write. ok stays false once any step has failed,
        // and the loop then stops.
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
    if (zip)
        ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    // The temporary file is read back only on success but is removed in every case, so a failure
    // returns an empty string.
    std::string bytes = ok ? readBytes(path) : std::string();
    std::remove(path);
    return bytes;
}

bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string damageContent(std::string archive, const std::string& content)
{
    const size_t at = archive.find(content);
    // XOR with a nonzero value always changes the byte. For content "hello" found at offset 100,
    // the byte at 102 flips. Content that is not found leaves the archive unchanged.
    if (at != std::string::npos)
        archive[at + content.size() / 2] ^= 0x5A;
    return archive;
}

} // namespace testsupport
