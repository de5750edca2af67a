/*
 * Builds the shared fixture for the user-centre view tests. It lists every content screen as a
 * factory and the four device layouts to show them in. It sets each test to the phone in portrait,
 * rebuilds the window and container on demand, and lays out twice. useScreen must come before show
 * or showScreen, because it replaces window and container. sameRect compares rectangles within a
 * thousandth of a point and reports both rectangles on failure.
 */
#include "tests/userviews/UserViewsTest.h"

#include <cmath>
#include <sstream>

#include "host/Device.h"
#include "kits/channel/JQBindPhoneNoV.h"
#include "kits/channel/JQFindLoginIdV.h"
#include "kits/channel/JQFindPassword.h"
#include "kits/channel/JQForgotPasswordV.h"
#include "kits/channel/JQGameBindV.h"
#include "kits/channel/JQGameReleV.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQLogGamePwdV.h"
#include "kits/channel/JQLoginSubIDV.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQPasswordForResetBindNoV.h"
#include "kits/channel/JQRegisSucV.h"
#include "kits/channel/JQRegisterV.h"
#include "kits/channel/JQResetPasswordForSettingV.h"
#include "kits/channel/JQResetPasswordV.h"
#include "kits/channel/JQSetUpUserV.h"
#include "kits/channel/JQTextAlertView.h"

namespace userviews {

namespace {

// Returns a factory, not a view, so each call of Screen::make builds a fresh T for the screen
// being shown.
template <typename T> std::function<host::ui::View::Ref()> content()
{
    return [] { return host::ui::make<T>(); };
}

} // namespace

const std::vector<Screen>& kitScreens()
{
    // Built once, on the first call. The measuring tests copy it and append their own variants, so
    // this order is the order screens are shown in.
    static const std::vector<Screen> screens = {
        {"JQLoginV", content<JQLoginV>()},
        {"JQLoginSubIDV",
         [] {
             // The picker gets five names, mixing short, long and non-Latin ones, so that its
             // layout and pages have names to place.
             return host::ui::make<JQLoginSubIDV>(
                 std::vector<std::string>{"player01", "abcdefghijkl", "abcdefghijk", "游戏子账号四", "p5"});
         }},
        {"JQRegisSucV", content<JQRegisSucV>()},
        {"JQRegisterV", content<JQRegisterV>()},
        {"JQTextAlertView",
         [] {
             // With the invitation's buttons: their widths follow the left title.
             auto card = host::ui::make<JQTextAlertView>();
             // The titles must be set before layout, since the buttons' widths follow the left
             // title.
             card->btnLeft().setTitle("没有邀请码");
             card->btnRight().setTitle("完成");
             return card;
         },
         true},
        {"JQForgotPasswordV", content<JQForgotPasswordV>()},
        {"JQFindLoginIdV", content<JQFindLoginIdV>()},
        {"JQFindPassword", content<JQFindPassword>()},
        {"JQResetPasswordV", content<JQResetPasswordV>()},
        {"JQResetPasswordForSettingV", content<JQResetPasswordForSettingV>()},
        {"JQPasswordForResetBindNoV", content<JQPasswordForResetBindNoV>()},
        {"JQBindPhoneNoV", content<JQBindPhoneNoV>()},
        {"JQLogGamePwdV", content<JQLogGamePwdV>()},
        {"JQGameBindV", content<JQGameBindV>()},
        {"JQGameReleV", content<JQGameReleV>()},
        {"JQSetUpUserV", content<JQSetUpUserV>()},
    };
    // Returned by reference to the static, so callers that need to add screens must copy it first.
    return screens;
}

// Each entry pairs a device profile with an orientation. LandscapeRight is the landscape used, and
// the label names the case in failure messages and PNG file names.
const ScreenLayout kScreenLayouts[4] = {
    {"iphone", host::InterfaceOrientation::Portrait, "iphone portrait"},
    {"iphone", host::InterfaceOrientation::LandscapeRight, "iphone landscape"},
    {"ipad", host::InterfaceOrientation::Portrait, "ipad portrait"},
    {"ipad", host::InterfaceOrientation::LandscapeRight, "ipad landscape"},
};

void UserViewsTest::SetUp()
{
    // Set before every test. The binding screen's help line ends with this number, as the
    // help-line test checks.
    JQKitSettings::set(JQKitSettings::kServiceNumber, "800806200");
    // Every test starts on a phone in portrait; tests for other screens call useScreen again,
    // which replaces window and container.
    useScreen("iphone", host::InterfaceOrientation::Portrait);
}

void UserViewsTest::TearDown()
{
    // The device selection and status-bar orientation are set through static calls, so they are
    // put back to phone portrait here for the tests that follow.
    host::Device::select("iphone");
    host::setStatusBarOrientation(host::InterfaceOrientation::Portrait);
}

void UserViewsTest::useScreen(const std::string& profile, host::InterfaceOrientation orientation)
{
    // A fatal assertion here returns only from useScreen, so a caller that keeps going after an
    // unknown profile will use the window left from the previous call.
    ASSERT_TRUE(host::Device::select(profile));
    host::setStatusBarOrientation(orientation);
    const host::DeviceProfile& device = host::Device::current();
    // Only the two portrait orientations keep the profile's bounds; LandscapeLeft and
    // LandscapeRight both swap them.
    const bool portrait = orientation == host::InterfaceOrientation::Portrait ||
                          orientation == host::InterfaceOrientation::PortraitUpsideDown;
    // For example, a phone with 320 × 568 bounds gets a 568 × 320 window in either landscape
    // orientation.
    const float w = portrait ? device.boundsWidth : device.boundsHeight;
    const float h = portrait ? device.boundsHeight : device.boundsWidth;
    // A new window and container on each call; views shown in an earlier window are not moved
    // over.
    window = host::ui::make<host::ui::Window>(host::ui::Rect(0, 0, w, h));
    container = host::ui::make<JQContainerV>();
    window->addSubview(container);
    // The window is made key and visible after the container is added, so the first layout sees
    // the whole tree.
    window->makeKeyAndVisible();
}

void UserViewsTest::layout()
{
    // Twice: a view may mark parts for layout while laying out.
    window->layoutIfNeeded();
    // The second pass settles what the first pass marked; without it, frames could be read one
    // layout behind.
    window->layoutIfNeeded();
}

void UserViewsTest::showScreen(const Screen& screen, const ScreenLayout& l)
{
    // Rebuilds the screen for the layout before making the view, so each screen/layout pair starts
    // from an empty container.
    useScreen(l.profile, l.orientation);
    const host::ui::View::Ref view = screen.make();
    // Overlay screens, here only the invitation card, sit on the window above the container. All
    // other screens become the container's content at index 0.
    if (screen.overlay)
        window->addSubview(view);
    else
        container->setContentView(view, 0);
    layout();
}

testing::AssertionResult sameRect(const char* actualText, const char* expectedText, const host::ui::Rect& actual,
                                  const host::ui::Rect& expected)
{
    // A difference under 0.001 counts as equal for each of x, y, width and height.
    const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    if (near(actual.x(), expected.x()) && near(actual.y(), expected.y()) && near(actual.width(), expected.width()) &&
        near(actual.height(), expected.height()))
        return testing::AssertionSuccess();
    // On failure the message holds both rectangles and both source expressions, for example "(…)
    // for card->frame(), expected (…) (Rect(…))".
    std::ostringstream out;
    host::ui::PrintTo(actual, &out);
    out << " for " << actualText << ", expected ";
    host::ui::PrintTo(expected, &out);
    out << " (" << expectedText << ")";
    return testing::AssertionFailure() << out.str();
}

} // namespace userviews
