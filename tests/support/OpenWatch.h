// Tells which files of one folder were opened (by anyone) while it was watched: the check that
// a refused name never reached the file system.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class OpenWatch
{
  public:
    explicit OpenWatch(const std::string& folder) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool valid() const { return m_fd >= 0; }
    // The names of the files opened since the watch began (or the last call), separated by spaces.
    std::string opened() const
    {
        std::string names;
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                names += std::string(event->len ? event->name : "(folder)") + " ";
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

  private:
    int m_fd;
};

} // namespace testsupport
