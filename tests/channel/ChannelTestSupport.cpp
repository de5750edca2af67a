// Channel kit test set-up (see ChannelTestSupport.h).
#include "tests/channel/ChannelTestSupport.h"

#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "engine/platform/ios/CCPropertyList.h"
#include "host/Clock.h"
#include "host/DeviceFacts.h"
#include "host/MainQueue.h"
#include "kits/channel/JQDeviceHandle.h"
#include "kits/channel/JQKitSettings.h"
#include "tests/support/KitFakeServer.h"
#include "tests/support/TestSupport.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace channeltest {

// Gives each test its own user root by pointing ENGINE_USER_ROOT at a fresh temporary folder,
// after saving the previous value so TearDown can put it back.
void KitTest::SetUp()
{
    m_root = testsupport::makeTempDir("channel-kit");
    const char* previous = getenv("ENGINE_USER_ROOT");
    // m_hadRoot tells an unset variable apart from one set to empty, so TearDown unsets it instead
    // of setting it to "".
    m_hadRoot = previous != nullptr;
    m_savedRoot = previous ? previous : "";
    setenv("ENGINE_USER_ROOT", m_root.c_str(), 1);
    // Both folders are asked for right after the variable changes, so they are taken from the new
    // root before any settings or kit code run.
    engine::CCFileUtilsIOS::documentsDirectory();
    engine::CCFileUtilsIOS::libraryDirectory();

    // Reload comes before the bundled plist's entries, and the bundle identifier, version and
    // shared id file are set after them, so these three override whatever the plist holds.
    JQKitSettings::reload();
    engine::PlistValue bundled;
    ASSERT_TRUE(engine::CCPropertyList::readFile(CHANNEL_KIT_SETTINGS, bundled));
    for (const auto& entry : JQKitSettings::readSettings(bundled))
        JQKitSettings::set(entry.first, entry.second);
    JQKitSettings::set(JQKitSettings::kBundleIdentifier, "com.example.kit");
    JQKitSettings::set(JQKitSettings::kBundleVersion, "1.2.0");
    // The shared device id file of a real device is not there; tests point at their own.
    JQKitSettings::set(JQKitSettings::kSharedDeviceIdFile, m_root + "/no-shared-id");
    // Every test starts on the same system version; a test can change it with setSystemVersion.
    setSystemVersion("7.0.4");
}

// Undoes the global state SetUp and the tests change, because the environment variable, settings,
// device facts, the iPhone-only flag and the clock all outlive the fixture.
void KitTest::TearDown()
{
    if (m_hadRoot)
        setenv("ENGINE_USER_ROOT", m_savedRoot.c_str(), 1);
    else
        unsetenv("ENGINE_USER_ROOT");
    JQKitSettings::reload();
    host::DeviceFacts::reset();
    JQDeviceHandle::setOnlySupportIPhone(false);
    host::Clock::useRealTime();
}

// Reads the current facts and writes them back with only the system version changed, so the other
// device facts stay as they were.
void KitTest::setSystemVersion(const std::string& version)
{
    host::DeviceFacts::Values values = host::DeviceFacts::get();
    values.systemVersion = version;
    host::DeviceFacts::set(values);
}

// The authority is written to a PEM file in folder only when the fake has one; otherwise the
// trusted authorities setting is left as it was.
void useFake(const testsupport::KitFakeServer& fake, const std::string& folder)
{
    for (const char* key : {JQKitSettings::kUserService, JQKitSettings::kUpdateService, JQKitSettings::kMessageService,
                            JQKitSettings::kStartLogService, JQKitSettings::kEventLogService})
        JQKitSettings::set(key, fake.baseURL());
    if (!fake.authorityPem().empty()) {
        const std::string ca = folder + "/fake-ca.pem";
        writeFile(ca, fake.authorityPem());
        JQKitSettings::set(JQKitSettings::kTrustedAuthorities, ca);
    }
}

// The deadline uses the steady clock rather than host::Clock, so a test that runs a manual clock
// still gives up after 20 real seconds.
bool waitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Drains before each sleep so callbacks posted to the main queue can make done true.
        host::MainQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string fileText(const std::string& path)
{
    // Binary mode returns the bytes unchanged, and "<missing>" lets a test compare an unreadable
    // file against a plain string.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    // Replaces any existing file; a file that cannot be opened is skipped without an error.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace channeltest
