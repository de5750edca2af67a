// Tells which files of one folder were opened (by anyone) while it was watched: the check that
// a refused name never reached the file system, and how often a file was read.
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
            // Closes are watched too only so that repeated opens of one file are not coalesced
            // (the kernel merges an event into an identical one still unread before it).
            inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool valid() const { return m_fd >= 0; }
    // The names of the files opened since the watch began, separated by spaces.
    std::string opened() const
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
    // How often the file of that name was opened since the watch began.
    size_t openCount(const std::string& name) const
    {
        const std::string names = " " + opened();
        const std::string word = " " + name + " ";
        size_t count = 0;
        for (size_t at = names.find(word); at != std::string::npos; at = names.find(word, at + 1))
            ++count;
        return count;
    }

  private:
    int m_fd;
    mutable std::string m_names;
};

} // namespace testsupport
