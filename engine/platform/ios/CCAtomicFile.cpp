// Atomic whole-file replacement (temporary file, fsync, rename).
#include "engine/platform/ios/CCAtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

// The loop is needed because write may store fewer bytes than asked. EINTR retries the same chunk,
// and a zero or negative count fails so the loop cannot spin forever.
bool writeAll(int fd, const unsigned char* bytes, size_t length)
{
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

}  // namespace

bool ccWriteFileAtomically(const std::string& path, const void* bytes, size_t length, mode_t mode)
{
    // A null buffer is accepted only for an empty write, which still creates or replaces the file
    // with zero bytes.
    if (path.empty() || (!bytes && length > 0))
        return false;
    std::string pattern = path + ".tmp-XXXXXX";
    // mkstemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy.
    // The temporary sits beside the target so the rename stays within one file system.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, static_cast<const unsigned char*>(bytes), length) &&
              ::fsync(fd) == 0;
    // close runs even after a failed step, so the descriptor is not leaked, and a failing close
    // fails the write too.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = std::rename(name.data(), path.c_str()) == 0;
    // On any failure the temporary is removed and the target is left as it was.
    if (!ok)
        ::unlink(name.data());
    return ok;
}

}  // namespace engine
