// The view toolkit's tree: hit testing and touches, conversions, the layout pass, controls'
// actions, text fields and the keyboard's notifications, windows' key state, the dump.
#include <gtest/gtest.h>

#include "host/Accelerometer.h"
#include "host/Device.h"
#include "host/TextInput.h"
#include "host/ui/AlertView.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Keyboard.h"
#include "host/ui/Label.h"
#include "host/ui/TextField.h"
#include "host/ui/Window.h"
#include "tests/support/KitDriver.h"

using namespace host::ui;
using testsupport::KitDriver;

namespace {

// Counts each control event separately, so a test can tell a release inside from one outside.
struct Counter
{
    int upInside = 0, upOutside = 0, down = 0;
    void attach(Control& c)
    {
        c.addAction(ControlEvent::TouchUpInside, [this](Control&) { ++upInside; });
        c.addAction(ControlEvent::TouchUpOutside, [this](Control&) { ++upOutside; });
        c.addAction(ControlEvent::TouchDown, [this](Control&) { ++down; });
    }
};

// Each test starts on the phone, and orientation is reset afterwards, because the keyboard height
// test rotates the status bar.
class Views : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(host::Device::select("iphone")); }
    void TearDown() override { host::setStatusBarOrientation(host::InterfaceOrientation::Portrait); }
    KitDriver driver;
};

// The cover is added after the button, so it is front-most. Turning off interaction, hiding it, or
// setting its alpha to 0 each make hit testing pass through to the button.
TEST_F(Views, HitTestingSkipsHiddenTransparentAndUntouchableViews)
{
    auto window = make<Window>();
    window->makeKeyAndVisible();
    auto panel = make<View>(Rect(10, 10, 100, 100));
    auto button = make<Button>(Rect(10, 10, 50, 30));
    auto cover = make<View>(Rect(0, 0, 100, 100));
    window->addSubview(panel);
    panel->addSubview(button);
    panel->addSubview(cover);
    const Point onButton{30, 30};
    EXPECT_EQ(window->hitTest(onButton), cover.get()) << "the front-most view takes the point";
    cover->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest(onButton), button.get());
    cover->setUserInteractionEnabled(true);
    cover->setHidden(true);
    EXPECT_EQ(window->hitTest(onButton), button.get());
    cover->setHidden(false);
    cover->setAlpha(0.0f);
    EXPECT_EQ(window->hitTest(onButton), button.get());
    // A point outside every subview falls back to the window itself.
    EXPECT_EQ(window->hitTest(Point{200, 200}), window.get());
    // Converting to null gives window coordinates: the button's 10 plus the panel's 10 gives 20.
    EXPECT_EQ(button->convertRect(button->bounds(), nullptr), Rect(20, 20, 50, 30));
    EXPECT_EQ(button->window(), window.get());
}

// The tap returns the view it hit.
TEST_F(Views, ControlsSendUpInsideOnlyForReleasesInside)
{
    auto window = make<Window>();
    window->makeKeyAndVisible();
    auto button = make<Button>(Rect(10, 10, 50, 30));
    window->addSubview(button);
    Counter counter;
    counter.attach(*button);
    EXPECT_EQ(driver.tap(*button), button.get());
    EXPECT_EQ(counter.down, 1);
    EXPECT_EQ(counter.upInside, 1);
    // The drag starts on the button, so down rises to 2; it ends outside, so only upOutside
    // counts.
    driver.drag(*window, Point{20, 20}, Point{200, 200});
    EXPECT_EQ(counter.upInside, 1);
    EXPECT_EQ(counter.upOutside, 1);
    button->setEnabled(false);
    // down stays at 2 because the disabled button received no touch-down.
    driver.tap(*button);
    EXPECT_EQ(counter.down, 2) << "a disabled control tracks nothing";
    // An action that removes the control from the window does not end the dispatch badly.
    button->setEnabled(true);
    // Added after the counter's actions; the tap must finish even though the control leaves its
    // superview while its actions are being dispatched.
    button->addAction(ControlEvent::TouchUpInside, [](Control& c) { c.removeFromSuperview(); });
    driver.tap(*button);
    EXPECT_EQ(button->superview(), nullptr);
}

// A flexible child takes its superview's bounds as soon as it is added.
TEST_F(Views, LayoutRunsOnceForMarkedViewsAndFlexibleViewsFollowTheirSuperview)
{
    struct Counting : View
    {
        int runs = 0;
        void layoutSubviews() override { ++runs; }
    };
    auto parent = make<View>(Rect(0, 0, 100, 100));
    auto child = make<Counting>();
    child->setFlexibleSize(true);
    parent->addSubview(child);
    EXPECT_EQ(child->frame(), Rect(0, 0, 100, 100));
    parent->layoutIfNeeded();
    parent->layoutIfNeeded();
    // The first layout pass clears the mark, so the second pass runs nothing.
    EXPECT_EQ(child->runs, 1);
    // A size change resizes the flexible child at once and marks it for layout; the following move
    // does not mark it again, so one more pass brings runs to 2.
    parent->setFrame(Rect(0, 0, 200, 50));
    EXPECT_EQ(child->frame(), Rect(0, 0, 200, 50));
    parent->setFrame(Rect(5, 5, 200, 50)); // a move alone needs no layout
    parent->layoutIfNeeded();
    EXPECT_EQ(child->runs, 2);
}

// Logs every delegate call in order; allow decides whether the field accepts a change.
struct Recorder : TextFieldDelegate
{
    std::vector<std::string> calls;
    bool allow = true;
    bool textFieldShouldChange(TextField&, size_t at, size_t length, const std::string& text) override
    {
        calls.push_back("change " + std::to_string(at) + "," + std::to_string(length) + " '" + text + "'");
        return allow;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("begin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("end"); }
    bool textFieldShouldClear(TextField&) override
    {
        calls.push_back("clear");
        return true;
    }
};

// The keyboard observers are global and their lambdas capture locals by reference, so both are
// removed by token before the test returns.
TEST_F(Views, TextFieldsAskTheirDelegateAndTakeTheKeyboard)
{
    auto window = make<Window>();
    window->makeKeyAndVisible();
    auto field = make<TextField>(Rect(0, 0, 200, 30));
    field->setClearButtonMode(ClearButtonMode::WhileEditing);
    field->setSecureTextEntry(true);
    window->addSubview(field);
    Recorder delegate;
    field->setDelegate(&delegate);
    std::vector<float> shown;
    int hidden = 0;
    const int a = Keyboard::addObserver(KeyboardEvent::WillShow,
                                        [&](const KeyboardInfo& info) { shown.push_back(info.endFrame.height()); });
    const int b = Keyboard::addObserver(KeyboardEvent::WillHide, [&](const KeyboardInfo&) { ++hidden; });

    // Expected log: typing gives "change 0,0 'a'" and "change 1,0 'b'". Each deleteBackward asks
    // with "change 1,1 ''", including the refused one. The second tap and the clear add no further
    // keyboard show, so shown holds one height of 216.
    driver.tap(*field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(host::TextInput::isActive());
    EXPECT_EQ(driver.type(*field, "ab"), 2);
    delegate.allow = false;
    EXPECT_FALSE(field->deleteBackward());
    delegate.allow = true;
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(KitDriver::dump(*field), "UITextField (0,0,200,30) \"\xE2\x80\xA2\"\n") << "secure text is masked";
    ASSERT_TRUE(field->isClearButtonShown());
    driver.tap(*field); // the centre is not on the clear button
    EXPECT_EQ(field->text(), "a");
    // A press and release at x 195 lands on the clear button at the right end of the 200-wide
    // field; the clear is asked of the delegate ("clear") before the text empties.
    driver.drag(*window, Point{195, 15}, Point{195, 15});
    EXPECT_EQ(field->text(), "");
    field->resignFirstResponder();
    EXPECT_FALSE(host::TextInput::isActive());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin", "change 0,0 'a'", "change 1,0 'b'", "change 1,1 ''",
                                                        "change 1,1 ''", "clear", "end"}));
    EXPECT_EQ(shown, std::vector<float>{216});
    EXPECT_EQ(hidden, 1);
    field->setEnabled(false);
    // A disabled field refuses to become first responder.
    EXPECT_FALSE(field->becomeFirstResponder());
    Keyboard::removeObserver(a);
    Keyboard::removeObserver(b);
}

// A superview that clips the field's right end: the clear button moves into what shows,
// drawn whole and tapped there.
TEST_F(Views, TextFieldsClearButtonStaysInTheirVisiblePart)
{
    auto window = make<Window>();
    window->makeKeyAndVisible();
    auto box = make<View>(Rect(0, 0, 200, 30));
    box->setClipsToBounds(true);
    window->addSubview(box);
    // The field spans 20..206, while the box clips at 200.
    auto field = make<TextField>(Rect(20, 0, 186, 30)); // 6 points past the box
    field->setClearButtonMode(ClearButtonMode::WhileEditing);
    box->addSubview(field);
    driver.tap(*field);
    driver.type(*field, "abc");
    ASSERT_TRUE(field->isClearButtonShown());

    Canvas canvas(200, 30);
    window->drawTree(canvas);
    // The button's grey circle (14 points) centred in the last 22 visible points, at 189.
    EXPECT_EQ(canvas.pixel(184, 15), (std::vector<uint8_t>{180, 180, 186, 255}));
    // Pixel 197 is 8 points right of the centre, outside the circle and the drawn area.
    EXPECT_EQ(canvas.pixel(197, 15)[3], 0) << "right of it the field shows nothing";
    // x 180 is inside the 22-point visible area (178..200), so the tap counts as hitting the
    // button.
    driver.drag(*window, Point{180, 15}, Point{180, 15});
    EXPECT_EQ(field->text(), "") << "a tap on it where it shows clears";
    field->resignFirstResponder();
}

TEST_F(Views, KeyboardHeightFollowsDeviceAndOrientation)
{
    const struct
    {
        const char* device;
        host::InterfaceOrientation orientation;
        float height;
    } cases[] = {
        {"iphone", host::InterfaceOrientation::Portrait, 216},
        {"iphone", host::InterfaceOrientation::LandscapeLeft, 162},
        {"ipad", host::InterfaceOrientation::PortraitUpsideDown, 264},
        {"ipad", host::InterfaceOrientation::LandscapeRight, 352},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(host::Device::select(c.device));
        host::setStatusBarOrientation(c.orientation);
        const Rect frame = Keyboard::shownInfo().endFrame;
        // Taking the smaller side makes the check hold whichever axis the keyboard frame lies
        // along in each orientation.
        EXPECT_FLOAT_EQ(std::min(frame.width(), frame.height()), c.height) << c.device;
    }
    host::Device::select("iphone");
    host::setStatusBarOrientation(host::InterfaceOrientation::Portrait);
    // In phone portrait the keyboard sits at the bottom: 568 - 216 = 352.
    EXPECT_EQ(Keyboard::shownInfo().endFrame, Rect(0, 352, 320, 216));
}

// The last window made key is the key window; at most one window is key.
TEST_F(Views, OneKeyWindowAndWindowsDrawnByLevel)
{
    auto low = make<Window>();
    auto high = make<Window>();
    high->setWindowLevel(1);
    low->setBackgroundColor(Color::rgb(255, 0, 0));
    high->setBackgroundColor(Color::rgb(0, 0, 255, 0.5f));
    high->makeKeyAndVisible();
    low->makeKeyAndVisible();
    EXPECT_TRUE(low->isKeyWindow());
    EXPECT_FALSE(high->isKeyWindow());
    // Windows are ordered from lowest level to highest, so drawing them in this order paints the
    // level-1 window over the level-0 one.
    const std::vector<Window*> order = Window::visibleWindowsByLevel();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], low.get());
    Canvas canvas(4, 4);
    for (Window* w : order)
        w->drawTree(canvas);
    // Blue at 0.5 alpha over red leaves about 255 x 0.5 = 128 in both the red and blue channels.
    EXPECT_NEAR(canvas.pixel(1, 1)[0], 128, 1);
    EXPECT_NEAR(canvas.pixel(1, 1)[2], 128, 1);
    // Destroying the key window must clear the key, not leave it pointing at a freed window.
    low.reset();
    EXPECT_EQ(Window::keyWindow(), nullptr) << "a destroyed key window leaves no dangling key";
}

// The client's exit: the keyboard's owner lets it go, a window that something keeps stays,
// hidden and empty, and an alert, which keeps its own window, goes with it.
TEST_F(Views, CloseAllEndsWhatEveryWindowShows)
{
    auto kept = make<Window>();
    kept->setRootViewController(std::make_shared<ViewController>());
    auto field = make<TextField>(Rect(0, 0, 200, 30));
    kept->addSubview(field);
    kept->makeKeyAndVisible();
    ASSERT_TRUE(field->becomeFirstResponder());
    int hidden = 0;
    const int token = Keyboard::addObserver(KeyboardEvent::WillHide, [&](const KeyboardInfo&) { ++hidden; });
    std::weak_ptr<AlertView> alert;
    {
        // Only a weak_ptr survives this scope, so the alert lives only as long as its own window
        // keeps it.
        auto shown = make<AlertView>("title", "message", "OK", std::vector<std::string>());
        shown->show();
        alert = shown;
    }
    ASSERT_FALSE(alert.expired()) << "its window keeps a shown alert";
    // The window count is taken before closeAll, so the alert's window can be checked as removed
    // (one fewer).
    const size_t windows = Window::windows().size();

    // Expected effects: the responder resigns, so the keyboard's will-hide fires once; kept is
    // hidden, no longer key, and loses its controller and subviews.
    Window::closeAll();
    EXPECT_EQ(Keyboard::responder(), nullptr);
    EXPECT_FALSE(host::TextInput::isActive());
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(kept->isHidden());
    EXPECT_EQ(Window::keyWindow(), nullptr);
    EXPECT_EQ(kept->rootViewController(), nullptr);
    EXPECT_TRUE(kept->subviews().empty());
    EXPECT_EQ(field->superview(), nullptr);
    EXPECT_TRUE(alert.expired());
    EXPECT_EQ(Window::windows().size(), windows - 1) << "the alert's window went with it";
    Keyboard::removeObserver(token);
}

// Each dump line holds the class, then #accessId if set, the frame, "hidden" when hidden, and the
// quoted text; children are indented two spaces per level.
TEST_F(Views, DumpShowsClassIdFrameHiddenAndTexts)
{
    auto root = make<View>(Rect(0, 0, 100, 50));
    root->setAccessId("root");
    auto label = make<Label>(Rect(1.5f, 2, 30, 10));
    label->setText("hello");
    label->setHidden(true);
    root->addSubview(label);
    auto button = make<Button>(Rect(0, 20, 40, 20));
    button->setTitle("OK");
    button->setAccessId("root.ok");
    root->addSubview(button);
    EXPECT_EQ(KitDriver::dump(*root), "UIView#root (0,0,100,50)\n"
                                      "  UILabel (1.5,2,30,10) hidden \"hello\"\n"
                                      "  UIButton#root.ok (0,20,40,20) \"OK\"\n");
    // find searches the tree by access id and returns null when no view has it.
    EXPECT_EQ(KitDriver::find(root.get(), "root.ok"), button.get());
    EXPECT_EQ(KitDriver::find(root.get(), "none"), nullptr);
}

} // namespace
