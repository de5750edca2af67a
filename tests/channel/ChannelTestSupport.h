// Shared set-up of the channel kit tests: a fresh user root (Documents, Library) per test,
// the bundled kit settings, a fixed system version, and restoring all of it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testsupport {
class KitFakeServer;
}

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

// Points every channel service setting at the fake (and trusts its authority with TLS).
void useFake(const testsupport::KitFakeServer& fake, const std::string& folder);
// Drains the main queue until `done` holds or 20 seconds pass; whether it held.
bool waitFor(const std::function<bool()>& done);

// The text of a file, or "<missing>".
std::string fileText(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

} // namespace channeltest
