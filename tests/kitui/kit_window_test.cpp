// The channel kit's window, container and back stack: the window's key state and overlay
// timing on the manual clock, the container's layout on phone and tablet, its keyboard
// avoidance and content changes, and the view stack.
#include <gtest/gtest.h>

#include "host/Accelerometer.h"
#include "host/Device.h"
#include "host/ui/TextField.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContainerV.h"
#include "kits/channel/JQVDataCacheEnt.h"
#include "tests/support/KitDriver.h"

using namespace host::ui;
using testsupport::KitDriver;

namespace {

// A content view standing for the kit's screens: its class name and the edited field's frame.
class FakeContent : public View, public JQContainerSubviewProtocol
{
  public:
    // Keeps the pointer rather than a copy, so the name must outlive the view; every caller here
    // passes a string literal.
    explicit FakeContent(const char* name) : name_(name) {}
    // The container decides by this name: the layout test expects the version label to be hidden
    // only while a "JQRegisterV" content is shown.
    const char* className() const override { return name_; }
    // Null until a test assigns field; the keyboard test sets it before making the field first
    // responder.
    View* findFirstResponder() override { return field.get(); }
    // The container compares this rect as given with the keyboard's top, so a test sets it
    // directly in the container's coordinates.
    Rect findFirstResponderRect() override { return fieldRect; }
    std::shared_ptr<TextField> field;
    Rect fieldRect;

  private:
    const char* name_;
};

class KitWindow : public testing::Test
{
  protected:
    // Run before every test, because the layout case table switches to the tablet and the window
    // singleton reads the selected device.
    void SetUp() override { ASSERT_TRUE(host::Device::select("iphone")); }
    // JQBaseWindow::instance() returns the same object in every test, so each test must leave the
    // overlay hidden and the window closed; otherwise the next test would not start with no key
    // window.
    void TearDown() override
    {
        host::setStatusBarOrientation(host::InterfaceOrientation::Portrait);
        JQBaseWindow& window = JQBaseWindow::instance();
        window.hideCustomAlertView();
        window.close();
    }

    // A container as the root controller's view of a window of the given size.
    std::shared_ptr<JQContainerV> containerIn(const Rect& screen)
    {
        // Replaces the previous window, which releases it, so each loop iteration lays out in a
        // fresh window of the new screen size.
        window_ = make<Window>(screen);
        auto container = make<JQContainerV>();
        window_->addSubview(container);
        // The layout pass lets the container take its frame before the caller reads it.
        window_->layoutIfNeeded();
        return container;
    }

    KitDriver driver;
    std::shared_ptr<Window> window_;
};

// Relies on TearDown: the first assertion holds only if earlier tests closed the singleton.
TEST_F(KitWindow, FirstInstanceWithoutKeyWindowShowAndClose)
{
    ASSERT_EQ(Window::keyWindow(), nullptr);
    JQBaseWindow& window = JQBaseWindow::instance();
    EXPECT_EQ(&window, &JQBaseWindow::instance());
    EXPECT_EQ(window.windowLevel(), 0.0f);
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.frame(), Rect(0, 0, 320, 568));

    auto game = make<Window>();
    game->makeKeyAndVisible();
    // show() makes the kit window key and remembers the window that was key before it (here game)
    // as original().
    window.setRootViewController(std::make_shared<ViewController>());
    window.show();
    EXPECT_TRUE(window.isKeyWindow());
    EXPECT_FALSE(window.isHidden());
    EXPECT_EQ(window.original(), game.get());
    auto other = make<Window>();
    window.setHidden(true);
    window.show(); // already key: keeps the window remembered before and only unhides
    EXPECT_EQ(window.original(), game.get());
    EXPECT_FALSE(window.isHidden());

    // close() hands key status back to the remembered window, hides itself and drops the root
    // controller.
    window.close();
    EXPECT_TRUE(game->isKeyWindow());
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.rootViewController(), nullptr);
}

// The remembered window is expected to become null once it is destroyed, so close() then leaves no
// key window rather than restoring one that is gone.
TEST_F(KitWindow, CloseAfterTheRememberedWindowIsGone)
{
    JQBaseWindow& window = JQBaseWindow::instance();
    {
        auto game = make<Window>();
        game->makeKeyAndVisible();
        window.show();
        EXPECT_EQ(window.original(), game.get());
    }
    EXPECT_EQ(window.original(), nullptr);
    window.close();
    EXPECT_EQ(Window::keyWindow(), nullptr);
    EXPECT_TRUE(window.isHidden());
}

// Setting the root controller puts the overlay last among the controller view's subviews, which is
// the front-most one.
TEST_F(KitWindow, OverlayOnTopOfTheRootControllersViewAndInformationHiddenAfterTwoSeconds)
{
    JQBaseWindow& window = JQBaseWindow::instance();
    auto controller = std::make_shared<ViewController>();
    controller->view()->addSubview(make<View>());
    window.setRootViewController(controller);
    EXPECT_EQ(controller->view()->subviews().back().get(), &window.customAlertView());
    controller->view()->addSubview(make<View>());
    window.setRootViewController(controller); // again: the overlay is put back on top
    EXPECT_EQ(controller->view()->subviews().back().get(), &window.customAlertView());
    window.show();

    // An info overlay times out at exactly 2 seconds on the manual clock: it is still shown at
    // 1.99 and hidden after the extra 0.01.
    window.displayCustomAlertViewForInfo("bad password");
    EXPECT_FALSE(window.customAlertView().isHidden());
    EXPECT_FALSE(window.customAlertView().isForWait());
    driver.advance(1.99);
    EXPECT_FALSE(window.customAlertView().isHidden());
    driver.advance(0.01);
    EXPECT_TRUE(window.customAlertView().isHidden());
    EXPECT_EQ(controller->view()->subviews().front().get(), &window.customAlertView()) << "sent to the back";

    window.displayCustomAlertViewForWatting("logging in");
    driver.advance(10);
    EXPECT_FALSE(window.customAlertView().isHidden()) << "waiting stays until hidden";
    window.hideCustomAlertView();
    EXPECT_TRUE(window.customAlertView().isHidden());
}

// The info overlay at t=0 starts a hide due at t=2; the waiting overlay replaces it at t=1; at
// t=2.5 that earlier hide has come due but must leave the waiting overlay shown.
TEST_F(KitWindow, PendingHideBelongsToTheOverlayItWasStartedFor)
{
    JQBaseWindow& window = JQBaseWindow::instance();
    window.setRootViewController(std::make_shared<ViewController>());
    window.show();
    window.displayCustomAlertViewForInfo("wrong code");
    driver.advance(1.0);
    window.displayCustomAlertViewForWatting("logging in");
    driver.advance(1.5);
    EXPECT_FALSE(window.customAlertView().isHidden()) << "the waiting overlay of a running request stays";
    EXPECT_TRUE(window.customAlertView().isForWait());
}

// Same 2-second timeout as the info overlay, but on expiry it also closes the window, which gives
// key status back to game.
TEST_F(KitWindow, CloseWindowVariantClosesAfterTwoSeconds)
{
    auto game = make<Window>();
    game->makeKeyAndVisible();
    JQBaseWindow& window = JQBaseWindow::instance();
    window.setRootViewController(std::make_shared<ViewController>());
    window.show();
    window.displayCustomAlertCloseWindow("logged out");
    driver.advance(1.99);
    EXPECT_FALSE(window.isHidden());
    driver.advance(0.01);
    EXPECT_TRUE(window.customAlertView().isHidden());
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(game->isKeyWindow());
    EXPECT_EQ(window.rootViewController(), nullptr);
}

// Margins in the table: phone portrait 10 + 300 + 10 = 320 with content 90..538; landscape 18 +
// 532 + 18 = 568 with content 60..310; tablet 45 + 678 + 45 = 768 with content 150..974. Content
// always starts at title.y + title.height.
TEST_F(KitWindow, ContainerLayoutOnPhoneAndTablet)
{
    const struct
    {
        const char* device;
        host::InterfaceOrientation orientation;
        Rect screen, title, content, version;
    } cases[] = {
        {"iphone", host::InterfaceOrientation::Portrait, Rect(0, 0, 320, 568), Rect(10, 30, 300, 60),
         Rect(10, 90, 300, 448), Rect(152.5f, 75, 30, 10)},
        {"iphone", host::InterfaceOrientation::LandscapeRight, Rect(0, 0, 568, 320), Rect(18, 10, 532, 50),
         Rect(18, 60, 532, 250), Rect(276.5f, 46, 30, 10)},
        {"ipad", host::InterfaceOrientation::Portrait, Rect(0, 0, 768, 1024), Rect(45, 50, 678, 100),
         Rect(45, 150, 678, 824), Rect(374, 130, 40, 20)},
    };
    // Device and orientation are set before the container is built, because layout reads both when
    // it runs.
    for (const auto& c : cases) {
        ASSERT_TRUE(host::Device::select(c.device));
        host::setStatusBarOrientation(c.orientation);
        auto container = containerIn(c.screen);
        container->setContentView(make<FakeContent>("JQLoginV"), 0);
        window_->layoutIfNeeded();
        EXPECT_EQ(container->frame(), c.screen) << c.device;
        EXPECT_EQ(container->navTitle()->frame(), c.title) << c.device;
        EXPECT_EQ(container->contentView()->frame(), c.content) << c.device;
        EXPECT_EQ(container->versionLabel().frame(), c.version) << c.device;
        EXPECT_FALSE(container->versionLabel().isHidden());
        EXPECT_EQ(container->versionLabel().text(), "v1.7.3");
    }
    // The second part only checks the version label's visibility by content name, including that
    // it shows again after switching back from "JQRegisterV".
    host::Device::select("iphone");
    host::setStatusBarOrientation(host::InterfaceOrientation::Portrait);
    auto container = containerIn(Rect(0, 0, 320, 568));
    for (const char* name : {"JQSetUpUserV", "JQRegisterV", "JQLoginV"}) {
        container->setContentView(make<FakeContent>(name), 2);
        EXPECT_EQ(container->versionLabel().isHidden(), std::string(name) == "JQRegisterV") << name;
    }
}

// The logo, a 4-point gap and the title form a group 102 + 4 + 34 = 140 wide; the title starts at
// 80 + 102 + 4 = 186. The close button ends 15 points from the bar's right edge (260 + 25 = 285),
// mirroring the back button's x of 15.
TEST_F(KitWindow, TitleBarCentresLogoAndTitleAsOneGroup)
{
    auto container = containerIn(Rect(0, 0, 320, 568));
    container->setTitle("abcd"); // 4 x 8.5 = 34 at 17 points
    window_->layoutIfNeeded();
    JQNavigationTitleV& bar = *container->navTitle();
    EXPECT_EQ(bar.logo().frame(), Rect(80, 16.5f, 102, 25)); // (300 - (34 + 102 + 4)) / 2
    EXPECT_EQ(bar.lblTitle().frame(), Rect(186, 0, 34, 60));
    EXPECT_EQ(bar.btnBack().frame(), Rect(15, 20, 25, 20));
    EXPECT_EQ(bar.btnClose().frame(), Rect(260, 17.5f, 25, 25));
    EXPECT_TRUE(bar.logo().image()) << "artwork from the bundle";
    int backs = 0;
    container->addBackBtnClickedTarget([&](Control&) { ++backs; });
    // The window must be key and visible for the driver's tap to reach the bar.
    window_->makeKeyAndVisible();
    driver.tap(bar.btnBack());
    EXPECT_EQ(backs, 1);
}

// The keyboard's top is at 352. A field ending at 300 is left alone. A field ending at 400 lifts
// the container by 400 - 352 = 48. An empty rect means no field, so no lift.
TEST_F(KitWindow, KeyboardLiftsTheContainerOnlyWhenItWouldCoverTheField)
{
    auto container = containerIn(Rect(0, 0, 320, 568));
    auto content = make<FakeContent>("JQLoginV");
    container->setContentView(content, 0);
    window_->layoutIfNeeded();
    const KeyboardInfo keyboard{Rect(0, 352, 320, 216), 0.25f};
    const struct
    {
        Rect field;
        float y;
    } cases[] = {{Rect(0, 270, 100, 30), 0}, {Rect(0, 370, 100, 30), -48}, {Rect(), 0}};
    for (const auto& c : cases) {
        content->fieldRect = c.field;
        container->keyboardWillShow(keyboard);
        EXPECT_EQ(container->frame().y(), c.y) << c.field.maxY();
        container->keyboardWillHide(keyboard);
        EXPECT_EQ(container->frame(), Rect(0, 0, 320, 568));
    }
    // The notification itself, from a field taking the keyboard; a tap on the container ends it.
    content->field = make<TextField>(Rect(0, 0, 100, 30));
    content->addSubview(content->field);
    content->fieldRect = Rect(0, 370, 100, 30);
    // Taking first responder posts the keyboard's will-show notification, which the container
    // observes, so the lift happens without a direct keyboardWillShow call.
    content->field->becomeFirstResponder();
    EXPECT_EQ(container->frame().y(), -48);
    container->tapped();
    EXPECT_FALSE(content->field->isFirstResponder());
    EXPECT_EQ(container->frame().y(), 0);
}

// Setting the view that is already shown keeps it attached. The five calls record only four
// transitions: the first is "fromLeft", and types 2, 3 and -1 all give the same 0.3 s push
// "fromRight".
TEST_F(KitWindow, ContentChangesKeepTheSameViewAndRecordTheirTransition)
{
    auto container = containerIn(Rect(0, 0, 320, 568));
    auto first = make<FakeContent>("JQLoginV");
    container->setContentView(first, 0);
    container->setContentView(first, 1);
    EXPECT_EQ(first->superview(), container.get());
    EXPECT_EQ(container->contentView(), first);
    for (int type : {2, 3, -1})
        container->setContentView(make<FakeContent>("JQRegisterV"), type);
    EXPECT_EQ(first->superview(), nullptr);
    ASSERT_EQ(container->transitions().size(), 4u);
    EXPECT_EQ(container->transitions()[0].subtype, "fromLeft");
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(container->transitions()[i].type, "push");
        EXPECT_EQ(container->transitions()[i].subtype, "fromRight");
        EXPECT_FLOAT_EQ(container->transitions()[i].duration, 0.3f);
    }
}

// A stack of view flags: popping an empty stack returns null. After pushing 1, 3, 5 and popping 5,
// pushing 5 again with data and popping to root returns the bottom item, 1 with no data, and
// empties the stack.
TEST(ViewCache, PopsFromTopAndToRoot)
{
    JQVDataCacheEnt cache;
    EXPECT_EQ(cache.popViewCache(), nullptr);
    EXPECT_EQ(cache.pop2RootViewCache(), nullptr);
    EXPECT_EQ(cache.count(), 0u);
    for (int flag : {1, 3, 5})
        cache.pushViewFlag(flag);
    EXPECT_EQ(cache.popViewCache()->viewFlag, 5);
    cache.pushViewFlag(5, std::make_shared<JQVDataCacheItemEnt::Data>(JQVDataCacheItemEnt::Data{{"k", "v"}}));
    const JQVDataCacheEnt::Item root = cache.pop2RootViewCache();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->viewFlag, 1);
    EXPECT_EQ(root->cacheData, nullptr);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.popViewCache(), nullptr);
}

} // namespace
