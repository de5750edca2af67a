// Shared set-up of the channel kit tests: a fresh user root (Documents, Library) per test,
// the bundled kit settings, a fixed system version, and restoring all of it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace channeltest {

class KitTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The user root's folders, each ending in "/".
    std::string documents() const { return m_root + "/Documents/"; }
    std::string library() const { return m_root + "/Library/"; }
    const std::string& root() const { return m_root; }

    static void setSystemVersion(const std::string& version);

  private:
    std::string m_root;
    std::string m_savedRoot;
    bool m_hadRoot = false;
};

// The text of a file, or "<missing>".
std::string fileText(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

} // namespace channeltest
