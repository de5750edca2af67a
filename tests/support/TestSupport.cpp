#include "tests/support/TestSupport.h"

#include <cstdlib>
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

}  // namespace testsupport
