#include "tests/support/TestSupport.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

std::string dataPath(const std::string& name)
{
    const char* root = std::getenv("ENGINE_TEST_DATA");
    return std::string(root ? root : ENGINE_TEST_DATA_DIR) + "/" + name;
}

std::string makeTempDir(const std::string& tag)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/engine-" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    return std::string(buf.data());
}

size_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024; // given in kB
    return 0;
}

OpenWatch::OpenWatch(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK))
{
    if (m_fd >= 0)
        // Closes are watched too only so that repeated opens of one file are not coalesced
        // (the kernel merges an event into an identical one still unread before it).
        inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CLOSE);
}

OpenWatch::~OpenWatch()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::string OpenWatch::opened() const
{
    alignas(inotify_event) char buffer[4096];
    ssize_t length = 0;
    while ((length = read(m_fd, buffer, sizeof buffer)) > 0) {
        for (char* p = buffer; p < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->mask & IN_OPEN)
                m_names += std::string(event->len ? event->name : "(folder)") + " ";
            p += sizeof(inotify_event) + event->len;
        }
    }
    return m_names;
}

size_t OpenWatch::openCount(const std::string& name) const
{
    const std::string names = " " + opened();
    const std::string word = " " + name + " ";
    size_t count = 0;
    for (size_t at = names.find(word); at != std::string::npos; at = names.find(word, at + 1))
        ++count;
    return count;
}

} // namespace testsupport
