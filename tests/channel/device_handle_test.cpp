// The channel kit's device answers from the host's device facts: layout kind, system version
// test, carrier codes and network kinds.
#include <gtest/gtest.h>

#include "host/Device.h"
#include "host/DeviceFacts.h"
#include "kits/channel/JQDeviceHandle.h"

namespace {

// TearDown resets the facts, the selected profile and the phone-only flag, so no test's device
// leaks into the next.
class DeviceHandleTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        host::DeviceFacts::reset();
        host::Device::select("iphone");
        JQDeviceHandle::setOnlySupportIPhone(false);
    }
    // Replaces all device facts at once. The default network code 5 is the one the kit reports as
    // "wifi".
    static void setFacts(const std::string& model, const std::string& version, const std::string& code = "",
                         int network = 5)
    {
        host::DeviceFacts::Values values;
        values.model = model;
        values.systemVersion = version;
        values.mobileNetworkCode = code;
        values.dataNetworkType = network;
        host::DeviceFacts::set(values);
    }
};

TEST_F(DeviceHandleTest, KindFollowsTheModelUnlessPhoneOnly)
{
    EXPECT_EQ(JQDeviceHandle::deviceType(), JQDeviceHandle::kPhone);
    // Selecting a profile without set facts makes the profile's own model visible.
    ASSERT_TRUE(host::Device::select("ipad")); // the profile's model when none is set
    EXPECT_EQ(host::DeviceFacts::model(), "iPad");
    EXPECT_EQ(JQDeviceHandle::deviceType(), JQDeviceHandle::kTablet);
    // The phone-only setting reports a phone even when the model is a tablet.
    JQDeviceHandle::setOnlySupportIPhone(true);
    EXPECT_EQ(JQDeviceHandle::deviceType(), JQDeviceHandle::kPhone);
    JQDeviceHandle::setOnlySupportIPhone(false);
    setFacts("iPad Air", "");
    EXPECT_EQ(JQDeviceHandle::deviceType(), JQDeviceHandle::kTablet);
    // The model must hold the whole text "iPad"; "iPa" counts as a phone.
    setFacts("iPa", "");
    EXPECT_EQ(JQDeviceHandle::deviceType(), JQDeviceHandle::kPhone);
}

TEST_F(DeviceHandleTest, VersionIsReadAsANumber)
{
    const struct
    {
        const char* version;
        bool sevenOrLater;
    } cases[] = {{"10.0", true}, {"7.0.4", true}, {"7", true}, {"6.1", false}, {"5.1", false}, {"abc", false}};
    for (const auto& c : cases) {
        setFacts("iPhone", c.version);
        EXPECT_EQ(JQDeviceHandle::isiOS7orLater(), c.sevenOrLater) << c.version;
    }
    // After a reset, selecting a profile supplies that profile's version.
    host::DeviceFacts::reset();
    ASSERT_TRUE(host::Device::select("iphone3gs"));
    EXPECT_EQ(host::DeviceFacts::systemVersion(), "5.1");
    EXPECT_FALSE(JQDeviceHandle::isiOS7orLater());
}

TEST_F(DeviceHandleTest, CarrierCodes)
{
    // Codes match as exactly two characters, so "6" and "060" do not match "06". Unlisted codes
    // such as "11" give empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"01", "CU"}, {"06", "CU"},  {"00", "CMCC"}, {"02", "CMCC"}, {"07", "CMCC"}, {"03", "CT"},
        {"05", "CT"}, {"20", "CTT"}, {"11", ""},     {"", ""},       {"6", ""},      {"060", ""},
    };
    for (const auto& c : cases) {
        setFacts("iPhone", "7.0", c.first);
        EXPECT_EQ(JQDeviceHandle::chinaCNC(), c.second) << c.first;
    }
}

TEST_F(DeviceHandleTest, NetworkKindsAndJailbreak)
{
    // Codes 1 to 5 have names; any other value, including the no-indicator value, gives "0".
    const std::pair<int, const char*> cases[] = {
        {1, "2g"},  {2, "3g"},   {3, "4g"},
        {4, "lte"}, {5, "wifi"}, {0, "0"},
        {6, "0"},   {7, "0"},    {host::DeviceFacts::kNoIndicator, "0"},
    };
    for (const auto& c : cases) {
        setFacts("iPhone", "7.0", "", c.first);
        EXPECT_EQ(JQDeviceHandle::newtworkType(), c.second) << c.first;
    }
    EXPECT_FALSE(JQDeviceHandle::isJailBroken());
    // Only jailbroken is set; the other facts keep the defaults of Values.
    host::DeviceFacts::Values values;
    values.jailbroken = true;
    host::DeviceFacts::set(values);
    EXPECT_TRUE(JQDeviceHandle::isJailBroken());
}

} // namespace
