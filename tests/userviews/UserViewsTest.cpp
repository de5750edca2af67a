#include "tests/userviews/UserViewsTest.h"

#include <cmath>
#include <sstream>

#include "host/Device.h"
#include "kits/channel/JQKitSettings.h"

namespace userviews {

void UserViewsTest::SetUp()
{
    JQKitSettings::set(JQKitSettings::kServiceNumber, "800806200");
    useScreen("iphone", host::InterfaceOrientation::Portrait);
}

void UserViewsTest::TearDown()
{
    host::Device::select("iphone");
    host::setStatusBarOrientation(host::InterfaceOrientation::Portrait);
}

void UserViewsTest::useScreen(const std::string& profile, host::InterfaceOrientation orientation)
{
    ASSERT_TRUE(host::Device::select(profile));
    host::setStatusBarOrientation(orientation);
    const host::DeviceProfile& device = host::Device::current();
    const bool portrait = orientation == host::InterfaceOrientation::Portrait ||
                          orientation == host::InterfaceOrientation::PortraitUpsideDown;
    const float w = portrait ? device.boundsWidth : device.boundsHeight;
    const float h = portrait ? device.boundsHeight : device.boundsWidth;
    window = host::ui::make<host::ui::Window>(host::ui::Rect(0, 0, w, h));
    container = host::ui::make<JQContainerV>();
    window->addSubview(container);
    window->makeKeyAndVisible();
}

void UserViewsTest::layout()
{
    // Twice: a view may mark parts for layout while laying out.
    window->layoutIfNeeded();
    window->layoutIfNeeded();
}

testing::AssertionResult sameRect(const char* actualText, const char* expectedText, const host::ui::Rect& actual,
                                  const host::ui::Rect& expected)
{
    const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    if (near(actual.x(), expected.x()) && near(actual.y(), expected.y()) && near(actual.width(), expected.width()) &&
        near(actual.height(), expected.height()))
        return testing::AssertionSuccess();
    std::ostringstream out;
    host::ui::PrintTo(actual, &out);
    out << " for " << actualText << ", expected ";
    host::ui::PrintTo(expected, &out);
    out << " (" << expectedText << ")";
    return testing::AssertionFailure() << out.str();
}

} // namespace userviews
