/*
 * Small standalone helpers for the tests: finding test data, making unique scratch directories,
 * counting substrings in captured text, and reading the process's resident memory from procfs.
 * makeTempDir places its directories under scratchFolder().
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace testsupport {

std::string dataPath(const std::string& name)
{
    const char* root = std::getenv("ENGINE_TEST_DATA");
    return std::string(root ? root : ENGINE_TEST_DATA_DIR) + "/" + name;
}

std::string makeTempDir(const std::string& tag)
{
    std::string pattern = scratchFolder() + "/engine-" + tag + "-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, null-terminated copy
    // of the pattern.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    return std::string(buf.data());
}

size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Searching again from at + 1 counts overlapping matches, so "aa" in "aaa" gives 2. An empty
    // part yields 0 instead of matching at every position.
    for (size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

size_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // strtoull skips the spaces after "VmRSS:" and stops at the unit. If no such line is found,
    // the function returns 0.
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024; // given in kB
    return 0;
}

} // namespace testsupport
