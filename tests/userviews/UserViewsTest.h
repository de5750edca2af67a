// Shared set-up of the user centre's view tests: a device profile and orientation, a window
// of that screen holding the kit's container, and the content view shown in it and laid out.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/Accelerometer.h"
#include "host/ui/Window.h"
#include "kits/channel/JQContainerV.h"
#include "tests/support/KitDriver.h"

namespace userviews {

// One screen of the user centre: its content view as the screen makes it.
struct Screen
{
    const char* name;
    std::function<host::ui::View::Ref()> make;
    // Shown over the container (the invitation card) rather than in it.
    bool overlay = false;
};
// Every screen, with the contents the flows give them where the view alone shows none.
const std::vector<Screen>& kitScreens();

struct ScreenLayout
{
    const char* profile;
    host::InterfaceOrientation orientation;
    const char* label;
};
// Phone and tablet, each in portrait and landscape.
extern const ScreenLayout kScreenLayouts[4];

class UserViewsTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Selects the profile ("iphone", "ipad") and orientation and makes a fresh window and
    // container of that screen.
    void useScreen(const std::string& profile, host::InterfaceOrientation orientation);
    // Shows the view as the container's content and lays everything out.
    template <typename T> std::shared_ptr<T> show(std::shared_ptr<T> view)
    {
        container->setContentView(view, 0);
        layout();
        return view;
    }
    void layout();
    // A fresh screen of the layout with the screen's view shown and laid out.
    void showScreen(const Screen& screen, const ScreenLayout& layout);

    testsupport::KitDriver driver;
    std::shared_ptr<host::ui::Window> window;
    std::shared_ptr<JQContainerV> container;
};

// Rectangles equal to a thousandth of a point (layouts compute in single precision).
testing::AssertionResult sameRect(const char* actualText, const char* expectedText, const host::ui::Rect& actual,
                                  const host::ui::Rect& expected);

} // namespace userviews

#define EXPECT_RECT(actual, expected) EXPECT_PRED_FORMAT2(userviews::sameRect, actual, expected)
