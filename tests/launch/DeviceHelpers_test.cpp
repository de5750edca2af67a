// Device helpers: the device address and its fallbacks, the phone model of the device
// profile, the advertising identifier and the idle timer.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/DeviceHelpers.h"
#include "host/Device.h"

namespace {

// The fixed identifier handed to `deviceAddressOf` as its fallback, so expected results can name
// it directly.
const char kAdId[] = "0123ABCD-0000-1111-2222-333344445555";

// Builds an interface record; the address may have any length, including empty.
host::NetworkInterface iface(const char* name, bool loopback, std::vector<uint8_t> address)
{
    host::NetworkInterface result;
    result.name = name;
    result.loopback = loopback;
    result.address = std::move(address);
    return result;
}

// Loopback interfaces and addresses that are empty or all zero are skipped, and the first
// interface left wins in list order. Its six bytes are written as uppercase hex with no
// separators, for example {0x0a, 0xbc, 0x01, 0xff, 0x10, 0x9e} gives "0ABC01FF109E". In the second
// case wlan0 wins over eth0 because it comes first.
TEST(DeviceHelpers, DeviceAddressOfTheFirstUsableInterface)
{
    const auto lo = iface("lo", true, {0, 0, 0, 0, 0, 0});
    const auto eth = iface("eth0", false, {0x0a, 0xbc, 0x01, 0xff, 0x10, 0x9e});
    const auto wlan = iface("wlan0", false, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    const auto zero = iface("dummy0", false, {0, 0, 0, 0, 0, 0});
    const auto tunnel = iface("tun0", false, {});
    // This address yields the identifier on 7.0 and 6.1, even when a usable eth0 follows, and
    // yields an empty string on 5.1.
    const auto hidden = iface("en0", false, {0x02, 0, 0, 0, 0, 0});
    const struct
    {
        std::vector<host::NetworkInterface> interfaces;
        const char* version;
        std::string expected;
    } cases[] = {
        {{lo, eth, wlan}, "7.0", "0ABC01FF109E"},
        {{zero, tunnel, wlan, eth}, "7.0", "112233445566"},
        {{hidden, eth}, "7.0", kAdId}, // the platform's fixed address: the identifier instead
        {{hidden}, "6.1", kAdId},
        {{hidden}, "5.1", ""},
        {{lo}, "5.1", kAdId}, // nothing usable: the stable identifier
        {{}, "7.0", kAdId},
    };
    // Some cases write to stderr, as the next test shows, so each call's output is captured and
    // thrown away.
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(deviceAddressOf(c.interfaces, c.version, kAdId), c.expected) << c.version;
        testing::internal::GetCapturedStderr();
    }
}

// An empty interface list writes exactly one error line to stderr.
TEST(DeviceHelpers, MissingInterfaceIsLogged)
{
    testing::internal::CaptureStderr();
    deviceAddressOf({}, "7.0", kAdId);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: if_nametoindex error\n");
}

// On the real host the result is either twelve uppercase hex digits or the identifier. The
// identifier is 36 characters long, so the length alone tells the two apart.
TEST(DeviceHelpers, RealDeviceAddressIsHexOrTheIdentifier)
{
    testing::internal::CaptureStderr();
    const std::string address = getMacAddress();
    testing::internal::GetCapturedStderr();
    if (address.size() == 12) {
        for (char c : address)
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::islower(static_cast<unsigned char>(c)))
                << address;
    } else {
        EXPECT_EQ(address, host::DeviceInfo::advertisingIdentifier());
    }
    // A second call must return the same text.
    EXPECT_EQ(getMacAddress(), address) << "the address is stable";
}

// Checks for 36 characters, with dashes at offsets 8, 13, 18 and 23 and uppercase hex digits
// everywhere else, and for the same value on a second call.
TEST(DeviceHelpers, AdvertisingIdentifierIsStableUuidText)
{
    const std::string id = host::DeviceInfo::advertisingIdentifier();
    ASSERT_EQ(id.size(), 36u);
    for (size_t i = 0; i < id.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(id[i], '-') << id;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) && !std::islower(id[i])) << id;
    }
    EXPECT_EQ(host::DeviceInfo::advertisingIdentifier(), id);
}

// Selecting a profile changes what `getPhoneModel` returns, and each call also prints the model to
// stdout. The last line reselects "iphone" so later tests do not run with "ipad2" still selected.
TEST(DeviceHelpers, PhoneModelFollowsTheDeviceProfile)
{
    const struct
    {
        const char* profile;
        const char* model;
    } cases[] = {{"iphone", "iPhone/iPhone6,1"}, {"iphone4", "iPhone/iPhone3,1"}, {"ipad2", "iPhone/iPad2,1"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(host::Device::select(c.profile));
        testing::internal::CaptureStdout();
        EXPECT_EQ(getPhoneModel(), c.model);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Engine: phoneModel is : ") + c.model + "\n");
    }
    host::Device::select("iphone");
}

// Starting from false shows that `setKeepScreenOn` itself disabled the idle timer.
TEST(DeviceHelpers, KeepScreenOnDisablesTheIdleTimer)
{
    host::DeviceInfo::setIdleTimerDisabled(false);
    setKeepScreenOn();
    EXPECT_TRUE(host::DeviceInfo::isIdleTimerDisabled());
}

} // namespace
