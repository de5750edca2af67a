// Helpers shared by the test programs.
#pragma once
#include <cstddef>
#include <string>

namespace testsupport {

// Path of a file under tests/data.
std::string dataPath(const std::string& name);

// A fresh empty directory under the system's temporary folder, unique per call.
std::string makeTempDir(const std::string& tag);

// The process's resident memory now, in bytes (0 where it cannot be read).
size_t residentBytes();

// Reports the files opened in one folder (by anyone) while it is watched.
class OpenWatch
{
  public:
    explicit OpenWatch(const std::string& folder);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool valid() const { return m_fd >= 0; }
    // The names of the files opened since the watch began, separated by spaces.
    std::string opened() const;
    // How often the file of that name was opened since the watch began.
    size_t openCount(const std::string& name) const;

  private:
    int m_fd;
    mutable std::string m_names;
};

} // namespace testsupport
