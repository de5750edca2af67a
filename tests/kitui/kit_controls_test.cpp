// The channel kit's controls and alerts: the overlay's box and texts, the question alert's
// panel and buttons, the push button's face, the prompt field, images and text helpers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/Device.h"
#include "host/ui/Canvas.h"
#include "host/ui/Window.h"
#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQAlertView.h"
#include "kits/channel/JQClickButton.h"
#include "kits/channel/JQFoundation.h"
#include "kits/channel/JQPromptTextField.h"
#include "kits/channel/JQResourceHandle.h"
#include "kits/channel/JQRoundCornerButton.h"
#include "tests/support/KitDriver.h"

using namespace host::ui;
using testsupport::KitDriver;

namespace {

using KitControls = testsupport::KitScreenTest;

TEST_F(KitControls, AlertViewBoxSpinnerAndTextUnits)
{
    const struct
    {
        const char* device;
        Rect box, waitLabel, infoLabel, spinner;
    } cases[] = {
        {"iphone", Rect(85, 229, 150, 110), Rect(3, 62.5f, 144, 40), Rect(3, 15, 144, 80), Rect(61, 23.5f, 28, 28)},
        {"ipad", Rect(264, 424, 240, 176), Rect(3, 92, 234, 80), Rect(3, 8, 234, 160),
         Rect(98.75f, 32.75f, 42.5f, 42.5f)},
    };
    for (const auto& c : cases) {
        // The frames depend on the selected device, so each case selects it first and then builds
        // a fresh window.
        ASSERT_TRUE(host::Device::select(c.device));
        auto screen = make<Window>();
        auto alert = make<JQAlertView>();
        screen->addSubview(alert);
        // With true the spinner shows above a shorter label; with false the spinner hides and the
        // label takes the taller frame.
        alert->setInfo("waiting", true);
        screen->layoutIfNeeded();
        EXPECT_EQ(alert->frame(), screen->bounds());
        EXPECT_EQ(alert->box().frame(), c.box) << c.device;
        EXPECT_EQ(alert->infoLabel().frame(), c.waitLabel) << c.device;
        EXPECT_EQ(alert->spinner().frame(), c.spinner) << c.device;
        EXPECT_FALSE(alert->spinner().isHidden());
        EXPECT_TRUE(alert->spinner().isAnimating());
        alert->setInfo("information", false);
        screen->layoutIfNeeded();
        EXPECT_EQ(alert->infoLabel().frame(), c.infoLabel) << c.device;
        EXPECT_TRUE(alert->spinner().isHidden());
    }
}

TEST_F(KitControls, ActionAlertPlacesOneOrTwoButtonsByTheLeftTitle)
{
    const struct
    {
        std::string left;
        bool rightHidden;
        Rect leftFrame, rightFrame;
    } cases[] = {
        {"确定", false, Rect(45, 346.5f, 100, 30), Rect(175, 346.5f, 100, 30)},
        {"确定", true, Rect(110, 346.5f, 100, 30), Rect()},
        {"已有8062通行证", false, Rect(35, 346.5f, 120, 30), Rect(165, 346.5f, 120, 30)},
    };
    // Two 100-wide buttons 30 apart are centred at 45 and 175. With the right one hidden, the left
    // centres alone at (320 − 100) / 2 = 110. A long left title widens both to 120 with only 10
    // between them, at 35 and 165.
    for (const auto& c : cases) {
        auto alert = make<JQActionAlertV>();
        alert->btnLeft().setTitle(c.left);
        alert->btnRight().setTitle("取消");
        alert->btnRight().setHidden(c.rightHidden);
        window->addSubview(alert);
        window->layoutIfNeeded();
        EXPECT_EQ(alert->containerFrame(), Rect(15, 181.5f, 290, 205));
        EXPECT_EQ(alert->btnLeft().frame(), c.leftFrame) << c.left;
        if (!c.rightHidden) {
            EXPECT_EQ(alert->btnRight().frame(), c.rightFrame) << c.left;
        }
        EXPECT_EQ(alert->btnClose().frame(), Rect(290, 176.5f, 20, 20));
        EXPECT_EQ(alert->lblTitle().frame(), Rect(15, 189.5f, 290, 20));
        // Removing the alert each round keeps the next case's layout apart from it.
        alert->removeFromSuperview();
    }
    // The panel: white header, grey body, the line between, all over the dimmed screen.
    auto alert = make<JQActionAlertV>();
    window->addSubview(alert);
    window->layoutIfNeeded();
    Canvas canvas(320, 568);
    window->drawTree(canvas);
    // Sample points are the header at y 190, the body at y 300 and the separator at y 216. The
    // corner at (5,5) lies outside the panel and shows the dimming as black at half alpha over the
    // empty canvas.
    EXPECT_EQ(canvas.pixel(160, 190), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(canvas.pixel(30, 300), (std::vector<uint8_t>{238, 238, 238, 255}));
    EXPECT_EQ(canvas.pixel(160, 216), (std::vector<uint8_t>{209, 209, 209, 255}));
    EXPECT_EQ(canvas.pixel(5, 5), (std::vector<uint8_t>{0, 0, 0, 128}));
    // Its buttons fire once, by title.
    int left = 0;
    alert->btnLeft().setTitle("OK");
    alert->btnLeft().addAction(ControlEvent::TouchUpInside, [&](Control&) { ++left; });
    // tapAlertButton looks buttons up by title; an unknown title returns false and fires nothing,
    // so the counter ends at 1.
    EXPECT_TRUE(driver.tapAlertButton("OK"));
    EXPECT_FALSE(driver.tapAlertButton("missing"));
    EXPECT_EQ(left, 1);
}

TEST_F(KitControls, ClickButtonFaceRestsByOfftypeAndDropsWhilePressed)
{
    const struct
    {
        int offtype;
        Point rest;
    } cases[] = {{0, {5, 0}}, {1, {-5, 0}}, {2, {0, 5}}, {3, {0, -5}}, {4, {0, 0}}};
    // With offset 5, offtypes 0 to 3 leave the face at rest shifted right, left, down and up;
    // offtype 4 leaves it at the origin.
    for (const auto& c : cases) {
        auto button = make<JQClickButton>(Rect(10, 10, 100, 30));
        button->setOffset(5);
        button->setOfftype(c.offtype);
        button->layoutIfNeeded();
        EXPECT_EQ(button->face().frame().origin, c.rest) << c.offtype;
    }
    auto button = make<JQClickButton>(Rect(10, 10, 100, 30));
    button->setTitle("Login"); // 5 x 8 at 16 points
    button->setFont(16);
    button->setOffset(3);
    button->setOfftype(3);
    button->setBackgroundColor(Color::rgb(42, 133, 210));
    button->setShadowColor(Color::rgb(29, 90, 144));
    window->addSubview(button);
    window->layoutIfNeeded();
    // The 40×20 title is centred in the 100×30 button: x is (100 − 40) / 2 = 30, y is (30 − 20) /
    // 2 = 5, and the height 20 is ceil(1.2 × 16).
    EXPECT_EQ(button->textLayer().frame(), Rect(30, 5, 40, 20)) << "title centred in the button";
    int upInside = 0, touchDown = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++upInside; });
    button->addAction(ControlEvent::TouchDown, [&](Control&) { ++touchDown; });
    // While the finger is down the face sits at the origin over its shadow, and on release it
    // rises back to (0, −3).
    window->sendTouch(host::TouchPhase::Began, 1, Point{50, 20});
    EXPECT_EQ(button->face().frame().origin, (Point{0, 0}));
    EXPECT_EQ(touchDown, 0) << "the button hears of the touch only when it ends";
    window->sendTouch(host::TouchPhase::Ended, 1, Point{50, 20});
    EXPECT_EQ(button->face().frame().origin, (Point{0, -3}));
    EXPECT_EQ(upInside, 1);
    EXPECT_EQ(touchDown, 1);
    driver.drag(*window, Point{50, 20}, Point{300, 300});
    EXPECT_EQ(upInside, 1) << "a release outside fires nothing";
    // Drawn: the shadow shows below the raised face.
    Canvas canvas(320, 568);
    window->drawTree(canvas);
    // Raised by 3, the face spans y 7 to 37 inside the button's 10 to 40, so y 38 shows the shadow
    // colour and y 12 the face colour.
    EXPECT_EQ(canvas.pixel(20, 38), (std::vector<uint8_t>{29, 90, 144, 255}));
    EXPECT_EQ(canvas.pixel(20, 12), (std::vector<uint8_t>{42, 133, 210, 255}));
}

// Records each delegate callback in order so the test can compare the whole sequence at the end.
struct PromptRecorder : JQPromptTextFieldDelegate
{
    std::vector<std::string> calls;
    void beginEditing(JQPromptTextField&) override { calls.push_back("begin"); }
    void endEditing(JQPromptTextField&) override { calls.push_back("end"); }
    void clearText(JQPromptTextField&) override { calls.push_back("clear"); }
    void isDidEding(JQPromptTextField&) override { calls.push_back("change"); }
};

TEST_F(KitControls, PromptTextFieldLayoutPromptAndSpaces)
{
    // Without an icon the field starts 10 in; 20 high inside 35 puts it at y 7.5.
    auto plain = make<JQPromptTextField>(nullptr, Size{});
    plain->setContentDisplayFrame(Rect(0, 0, 280, 35));
    EXPECT_EQ(plain->field().frame(), Rect(10, 7.5f, 270, 20));

    // The 20×20 icon sits at x 6 and the field moves to start at 32.
    auto field = make<JQPromptTextField>(JQResourceHandle::imageAt("User/iPhone/fieldName"), Size{20, 20});
    window->addSubview(field);
    window->addSubview(make<View>(Rect(0, 40, 320, 100))); // a view below that the prompt must lie over
    field->setContentDisplayFrame(Rect(0, 0, 280, 35));
    ASSERT_NE(field->icon(), nullptr);
    EXPECT_TRUE(field->icon()->image());
    EXPECT_EQ(field->icon()->frame(), Rect(6, 7.5f, 20, 20));
    EXPECT_EQ(field->field().frame(), Rect(32, 7.5f, 254, 20));
    EXPECT_EQ(field->frame(), Rect(0, 0, 280, 35));
    EXPECT_TRUE(field->field().isEnabled());
    PromptRecorder delegate;
    field->setDelegate(&delegate);

    field->showPrompt("name too short");
    // Showing the prompt grows the view by 60, to 95. It also makes the view first responder and
    // moves it last among the window's subviews so the prompt lies over the view below.
    EXPECT_EQ(field->frame(), Rect(0, 0, 280, 95));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isPromptShown());
    EXPECT_EQ(window->subviews().back().get(), field.get());
    EXPECT_EQ(field->promptLabel().frame(), Rect(10, 15, 260, 35));
    EXPECT_EQ(field->promptLabel().text(), "name too short");

    // driver.type returns how many characters the field accepted.
    EXPECT_EQ(driver.type(*field, " "), 0);
    EXPECT_EQ(driver.type(*field, "a b"), 2) << "only the space is refused";
    // A paste is taken whole, spaces included, unlike typing, so the text becomes ab x y.
    EXPECT_TRUE(driver.paste(*field, " x y"));
    EXPECT_EQ(field->text(), "ab x y");
    field->setDisabled(true);
    EXPECT_TRUE(field->field().isEnabled()) << "YES keeps the field editable";
    EXPECT_EQ(driver.type(*field, "z"), 1);
    field->field().clear();
    EXPECT_EQ(field->text(), "");
    field->field().pressReturn();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isPromptShown());
    EXPECT_EQ(field->frame(), Rect(0, 0, 280, 35));
    // begin comes from showPrompt, clear from clear() and end from pressReturn(), with the change
    // calls from the typing and pasting in between.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"begin", "change", "change", "change", "change", "change",
                                                        "change", "clear", "end"}));
    field->setDisabled(false);
    EXPECT_EQ(driver.type(*field, "q"), 0) << "NO makes it read-only";
}

TEST_F(KitControls, RoundCornerAndHyperlinkButtons)
{
    // The corner mask is kept as given, top-left combined with bottom-left.
    auto round = JQRoundCornerButton::buttonWithRoundingCorners(CornerTopLeft | CornerBottomLeft, 5);
    EXPECT_EQ(round->roundedCorners(), unsigned(CornerTopLeft | CornerBottomLeft));
    EXPECT_FLOAT_EQ(round->cornerRadius(), 5);
    EXPECT_EQ(round->borderColor(), Color::rgb(171, 171, 171));
    EXPECT_EQ(round->currentTitleColor(), Color::rgb(0, 0, 0));
    EXPECT_EQ(make<JQHyperlinkButton>()->currentTitleColor(), Color::rgb(50, 110, 180));
}

TEST_F(KitControls, ImagesAndTextHelpers)
{
    // Blank names give no image, whitespace-only ones included, as do a missing file and a path
    // that climbs out with ...
    EXPECT_FALSE(JQResourceHandle::imageAt(""));
    EXPECT_FALSE(JQResourceHandle::imageAt("  "));
    EXPECT_FALSE(JQResourceHandle::imageAt("\n\t\xE3\x80\x80"));
    EXPECT_FALSE(JQResourceHandle::imageAt("User/iPhone/none"));
    EXPECT_FALSE(JQResourceHandle::imageAt("../SdkResource.bundle/User/iPhone/logo"));
    EXPECT_TRUE(JQResourceHandle::imageAt("User/iPhone/logo"));
    // Names are taken relative to the bundle, and an extension may be given.
    EXPECT_TRUE(JQResourceHandle::imageAt("User/iPad/msglogo.png"));
    EXPECT_TRUE(JQFoundation::stringIsnilOrEmptyOrSpace(" \r\n"));
    EXPECT_FALSE(JQFoundation::stringIsnilOrEmptyOrSpace(" a "));
    EXPECT_TRUE(JQFoundation::stringIsnilOrEmpty(""));
    EXPECT_FALSE(JQFoundation::stringIsnilOrEmpty(" "));
    EXPECT_FLOAT_EQ(JQFoundation::measureSinglelineStringWidth("abc", 13), 20); // 19.5 rounded up
    EXPECT_FLOAT_EQ(JQFoundation::measureSinglelineStringWidth("", 13), 0);
    // This is the same wrap as in the measurer test: two lines of 12 give 24.
    EXPECT_FLOAT_EQ(JQFoundation::measureMutilineStringHeight("aa bb cc", 10, 26), 24);
    // A width of 0 gives height 0 even for non-empty text.
    EXPECT_FLOAT_EQ(JQFoundation::measureMutilineStringHeight("aa", 10, 0), 0);
    EXPECT_FLOAT_EQ(JQFoundation::measureMutilineStringHeight("", 10, 100), 0);
}

} // namespace

namespace {

TEST_F(KitControls, ActionAlertDumpsAsItsTree)
{
    auto alert = make<JQActionAlertV>();
    alert->lblTitle().setText("提示");
    alert->lblInfo().setText("Bind a phone?");
    alert->btnLeft().setTitle("OK");
    alert->btnRight().setHidden(true);
    window->addSubview(alert);
    window->layoutIfNeeded();
    // The expected dump is read from a golden file under KIT_GOLDEN_DIR; checking that it is not
    // empty first means a missing file fails on its own line, not as a mismatched dump.
    std::ifstream golden(KIT_GOLDEN_DIR "/action_alert_phone.txt");
    const std::string expected((std::istreambuf_iterator<char>(golden)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(KitDriver::dump(*alert), expected);
}

} // namespace
