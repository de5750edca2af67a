// Helpers of the file tests: a fresh bundle folder and user folder per test, and small
// file writers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCUserDefault.h"
#include "tests/support/TestSupport.h"

namespace filestest {

using Bytes = std::vector<unsigned char>;

// Creates each prefix of path that ends before a slash, then the whole path, e.g. "/t/a/b" gives
// "/t", "/t/a", "/t/a/b"; the search starts at 1 so a leading slash gives no empty prefix, and
// mkdir failures such as existing folders are ignored.
inline void makeDirs(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
        // The whole path was made on this pass, since substr with npos takes all of it.
        if (slash == std::string::npos)
            return;
    }
}

// Parent folders are made first; ASSERT_TRUE records a fatal failure but returns only from this
// helper, so the calling test keeps running.
inline void writeBytes(const std::string& path, const Bytes& bytes)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        makeDirs(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline void writeText(const std::string& path, const std::string& text)
{
    writeBytes(path, Bytes(text.begin(), text.end()));
}

// Reads the whole file as raw bytes; a missing file gives an empty string.
inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for any existing entry, file or folder.
inline bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Each test gets its own bundle folder (the resource root) and user folder
// (ENGINE_USER_ROOT), and fresh file utilities and settings store singletons.
class FilesTest : public ::testing::Test {
protected:
    // The roots are set before the purges and fu is fetched after them, so the file utilities this
    // test uses start out from this test's folders.
    void SetUp() override
    {
        bundle = testsupport::makeTempDir("bundle");
        userRoot = testsupport::makeTempDir("user");
        ::setenv("ENGINE_USER_ROOT", userRoot.c_str(), 1);
        engine::CCFileUtils::setBundleRoot(bundle);
        engine::CCFileUtils::purgeFileUtils();
        engine::CCUserDefault::purgeSharedUserDefault();
        fu = engine::CCFileUtils::sharedFileUtils();
    }

    void TearDown() override
    {
        engine::CCUserDefault::purgeSharedUserDefault();
        engine::CCFileUtils::purgeFileUtils();
        engine::CCAutoreleasePoolStack::sharedPoolStack()->pop();
    }

    // Files written here sit under the bundle root the file utilities search.
    std::string bundlePath(const std::string& name) const { return bundle + "/" + name; }

    std::string bundle;
    std::string userRoot;
    // Set in SetUp; a test that purges the file utilities must fetch it again.
    engine::CCFileUtils* fu = nullptr;
};

}  // namespace filestest
