// What the user centre's content views do of their own: tab colours, the picker's choice,
// tick box and page dots, the game-password tick box, the container protocol over their
// fields, the invitation card's buttons and dim area, and the orientation-dependent texts
// and help lines.
#include "tests/userviews/UserViewsTest.h"

#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "kits/channel/JQBindPhoneNoV.h"
#include "kits/channel/JQFindLoginIdV.h"
#include "kits/channel/JQFindPassword.h"
#include "kits/channel/JQForgotPasswordV.h"
#include "kits/channel/JQGameBindV.h"
#include "kits/channel/JQGameReleV.h"
#include "kits/channel/JQLogGamePwdV.h"
#include "kits/channel/JQLoginSubIDV.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQPasswordForResetBindNoV.h"
#include "kits/channel/JQRegisSucV.h"
#include "kits/channel/JQRegisterV.h"
#include "kits/channel/JQResetPasswordForSettingV.h"
#include "kits/channel/JQResetPasswordV.h"
#include "kits/channel/JQResourceHandle.h"
#include "kits/channel/JQSetUpUserV.h"
#include "kits/channel/JQTextAlertView.h"

using host::InterfaceOrientation;
using host::ui::Color;
using host::ui::Rect;

namespace {

using ViewBehaviour = userviews::UserViewsTest;

// The view drawn alone into a canvas of its size; one pixel as RGBA.
std::vector<uint8_t> pixelOf(host::ui::View& view, int x, int y)
{
    // The canvas is only as large as the view's frame, so pixels outside the view are not drawn.
    host::ui::Canvas canvas(static_cast<int>(view.frame().width()), static_cast<int>(view.frame().height()));
    // Shifting by minus the frame origin puts the view's top-left corner at (0, 0), so x and y are
    // relative to the view.
    canvas.translate(-view.frame().x(), -view.frame().y());
    view.drawTree(canvas);
    return canvas.pixel(x, y);
}

std::vector<uint8_t> rgba(int r, int g, int b)
{
    // Alpha is always 255, matching the opaque pixels these tests read.
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255};
}

bool sameImage(const host::ui::ImageRef& shown, const char* name)
{
    // Compares image references, not pixels: the view must show the very image the resource handle
    // returns for that name. A null image fails.
    return shown && shown == JQResourceHandle::imageAt(name);
}

TEST_F(ViewBehaviour, LoginTabsTurnWhiteWhenChosen)
{
    auto login = show(host::ui::make<JQLoginV>());
    const Color white = Color::rgb(255, 255, 255), grey = Color::rgb(225, 225, 225);
    // Before any tap the 8062 tab is the chosen one, shown in white.
    EXPECT_EQ(login->btn8062Login().backgroundColor(), white);
    EXPECT_EQ(login->btnGameUidLogin().backgroundColor(), grey);
    // Each tap moves the white background to the tapped tab and turns the other tab grey; the
    // checks run both ways.
    driver.tap(login->btnGameUidLogin());
    EXPECT_EQ(login->btn8062Login().backgroundColor(), grey);
    EXPECT_EQ(login->btnGameUidLogin().backgroundColor(), white);
    driver.tap(login->btn8062Login());
    EXPECT_EQ(login->btn8062Login().backgroundColor(), white);
    EXPECT_EQ(login->btnGameUidLogin().backgroundColor(), grey);
}

TEST_F(ViewBehaviour, LoginReportsTheEditedFieldOrTheUserList)
{
    auto login = show(host::ui::make<JQLoginV>());
    // With no field being edited, the view reports no responder and a zero rectangle.
    EXPECT_EQ(login->findFirstResponder(), nullptr);
    EXPECT_TRUE(login->findFirstResponderRect().isZero());
    driver.tap(login->txtPwd());
    EXPECT_EQ(login->findFirstResponder(), &login->txtPwd());
    // In the container's coordinates: the view starts at (10, 90).
    EXPECT_RECT(login->findFirstResponderRect(), Rect(35, 188, 250, 35));
    driver.tap(login->txtUid());
    EXPECT_EQ(login->findFirstResponder(), &login->txtUid());
    // Once the user list shows under the user-ID field, the reported area becomes 250 × 100 from y
    // 178, so the list counts as part of what is being edited.
    login->tbvUserList().setHidden(false);
    EXPECT_RECT(login->findFirstResponderRect(), Rect(35, 178, 250, 100));
    // The container's keyboard hiding ends editing in its content view.
    container->hideKeyboard();
    EXPECT_FALSE(login->txtUid().isFirstResponder());
}

TEST_F(ViewBehaviour, SecureFieldsStayOutOfDumps)
{
    auto login = show(host::ui::make<JQLoginV>());
    driver.type(login->txtUid(), "newbie88");
    driver.type(login->txtPwd(), "secret88");
    auto reg = host::ui::make<JQRegisterV>();
    window->addSubview(reg);
    driver.type(reg->txtFirstPwd(), "hidden77");
    driver.type(reg->txtSecondPwd(), "hidden77");
    // The dump covers the whole window, so both the login view and the register view added on top
    // of it are in it.
    const std::string dump = testsupport::KitDriver::dump(*window);
    // Plain field text shows in the dump, but neither secure field's text does, while the field
    // still holds what was typed.
    EXPECT_NE(dump.find("newbie88"), std::string::npos);
    EXPECT_EQ(dump.find("secret88"), std::string::npos);
    EXPECT_EQ(dump.find("hidden77"), std::string::npos);
    EXPECT_EQ(login->txtPwd().text(), "secret88");
}

TEST_F(ViewBehaviour, FormsLookAtTheirFieldsInOrder)
{
    // Each form is shown in turn in the same container. The tapped field must be the one reported,
    // at its frame shifted by the container offset (10, 90).
    const auto editing = [this](const std::shared_ptr<JQAccountView>& view, JQPromptTextField& field) {
        show(view);
        driver.tap(field);
        EXPECT_EQ(view->findFirstResponder(), &field) << view->className();
        EXPECT_RECT(view->findFirstResponderRect(), field.frame().offset(10, 90));
    };
    auto reg = host::ui::make<JQRegisterV>();
    editing(reg, reg->txtSecondPwd());
    auto reset = host::ui::make<JQResetPasswordV>();
    editing(reset, reset->txtRepassword());
    auto change = host::ui::make<JQResetPasswordForSettingV>();
    editing(change, change->txtNewPwd());
    auto rebind = host::ui::make<JQPasswordForResetBindNoV>();
    editing(rebind, rebind->txtMsgCode());
    auto bind = host::ui::make<JQBindPhoneNoV>();
    editing(bind, bind->txtPhoneNo());
    auto findId = host::ui::make<JQFindLoginIdV>();
    editing(findId, findId->txtBindNo());
    auto gameBind = host::ui::make<JQGameBindV>();
    editing(gameBind, gameBind->txtPwd());
    auto gamePwd = host::ui::make<JQLogGamePwdV>();
    editing(gamePwd, gamePwd->gamePwd());
    auto rele = host::ui::make<JQGameReleV>();
    editing(rele, rele->gamePwd());

    // Views without text fields, including a picker with one name, report no responder and a zero
    // rectangle even after being shown.
    for (const std::shared_ptr<JQAccountView>& plain : std::initializer_list<std::shared_ptr<JQAccountView>>{
             host::ui::make<JQForgotPasswordV>(), host::ui::make<JQSetUpUserV>(), host::ui::make<JQRegisSucV>(),
             host::ui::make<JQLoginSubIDV>(std::vector<std::string>{"one11"})}) {
        show(plain);
        EXPECT_EQ(plain->findFirstResponder(), nullptr) << plain->className();
        EXPECT_TRUE(plain->findFirstResponderRect().isZero()) << plain->className();
    }
}

TEST_F(ViewBehaviour, PickerChoiceMovesTheBlueBorder)
{
    // The first name starts chosen, with a blue border; the others have grey borders.
    auto picker = show(host::ui::make<JQLoginSubIDV>(std::vector<std::string>{"ann01", "bob02", "cid03"}));
    const Color blue = Color::rgb(47, 134, 211), grey = Color::rgb(169, 169, 169);
    EXPECT_EQ(picker->nameButton(0)->borderColor(), blue);
    EXPECT_EQ(picker->nameButton(2)->borderColor(), grey);
    driver.tap(*picker->nameButton(2));
    EXPECT_EQ(picker->selectIndex(), 2);
    EXPECT_EQ(picker->nameButton(0)->borderColor(), grey);
    EXPECT_EQ(picker->nameButton(2)->borderColor(), blue);
    // Tapping the chosen name again keeps it chosen and blue, so the choice never toggles off.
    driver.tap(*picker->nameButton(2));
    EXPECT_EQ(picker->selectIndex(), 2);
    EXPECT_EQ(picker->nameButton(2)->borderColor(), blue);
    driver.tap(*picker->nameButton(1));
    EXPECT_EQ(picker->selectIndex(), 1);
    EXPECT_EQ(picker->nameButton(1)->borderColor(), blue);
    EXPECT_EQ(picker->nameButton(2)->borderColor(), grey);
}

// A list on one page shows no page dots: a lone black dot under the names.
TEST_F(ViewBehaviour, PickerOnOnePageShowsNoDot)
{
    auto picker = show(host::ui::make<JQLoginSubIDV>(std::vector<std::string>{"ann01", "bob02"}));
    // Two names fit on one page. The checks below only make sense if that holds, hence ASSERT
    // rather than EXPECT.
    ASSERT_EQ(picker->scrollPage().numberOfPages(), 1);
    host::ui::Canvas canvas(static_cast<int>(window->bounds().width()), static_cast<int>(window->bounds().height()));
    window->drawTree(canvas);
    const host::ui::Rect dots = picker->scrollPage().convertRect(picker->scrollPage().bounds(), nullptr);
    // Walks one pixel at a time along the middle row of the page control. Each pixel's RGB sum
    // must stay above 450, so a dark dot anywhere fails.
    for (float x = dots.x(); x < dots.maxX(); x += 1.0f) {
        const std::vector<uint8_t> p = canvas.pixel(static_cast<int>(x), static_cast<int>(dots.midY()));
        ASSERT_GT(p[0] + p[1] + p[2], 3 * 150) << "a dark dot at " << x;
    }
}

// The invitation card's title is empty: its card has no empty white title bar then.
TEST_F(ViewBehaviour, TextAlertWithoutTitleHasNoEmptyTitleBar)
{
    // The same check runs with an empty title and a one-letter title; only the expected colour
    // changes.
    for (const std::string title : {"", "T"}) {
        auto card = host::ui::make<JQTextAlertView>();
        card->lblTitle().setText(title);
        window->addSubview(card);
        layout();
        host::ui::Canvas canvas(static_cast<int>(window->bounds().width()),
                                static_cast<int>(window->bounds().height()));
        window->drawTree(canvas);
        const host::ui::Rect c = card->containerFrame();
        // The pixel 10 right of and 4 below the card's top-left corner is grey 238 with no title
        // and white 255 with a title.
        const int grey = title.empty() ? 238 : 255;
        EXPECT_EQ(canvas.pixel(static_cast<int>(c.x() + 10), static_cast<int>(c.y() + 4)),
                  (std::vector<uint8_t>{uint8_t(grey), uint8_t(grey), uint8_t(grey), 255}))
            << "title '" << title << "'";
        // The card is removed, so the next pass measures only its own card.
        card->removeFromSuperview();
    }
}

TEST_F(ViewBehaviour, PickerTickBoxAndPageDots)
{
    auto picker =
        show(host::ui::make<JQLoginSubIDV>(std::vector<std::string>{"a1234", "b1234", "c1234", "d1234", "e1234"}));
    // The tick box starts clear; each tap on its button flips both the flag and the image.
    EXPECT_FALSE(picker->isSelect());
    EXPECT_TRUE(sameImage(picker->selectImage().image(), "User/Common/checkboxnormal.png"));
    driver.tap(picker->selectBtn());
    EXPECT_TRUE(picker->isSelect());
    EXPECT_TRUE(sameImage(picker->selectImage().image(), "User/Common/checkboxselect.png"));
    driver.tap(picker->selectBtn());
    EXPECT_FALSE(picker->isSelect());
    EXPECT_TRUE(sameImage(picker->selectImage().image(), "User/Common/checkboxnormal.png"));

    // A swipe to the left rests on the second page; the dots follow.
    EXPECT_EQ(picker->scrollPage().currentPage(), 0);
    const Rect scroll = picker->scrollSubId().convertRect(picker->scrollSubId().bounds(), window.get());
    // The drag runs from 10 inside the scroll view's right edge to 10 inside its left edge, along
    // its vertical middle.
    driver.drag(*window, {scroll.maxX() - 10, scroll.midY()}, {scroll.x() + 10, scroll.midY()});
    // The content rests at 260, one page along, and the page control follows to page 1.
    EXPECT_EQ(picker->scrollSubId().contentOffset().x, 260);
    EXPECT_EQ(picker->scrollPage().currentPage(), 1);
    // The fifth name, on the second page, can be chosen once it scrolls into view.
    driver.tap(*picker->nameButton(4));
    EXPECT_EQ(picker->selectIndex(), 4);
}

TEST_F(ViewBehaviour, PickerWithoutNames)
{
    // With no names there are no buttons, no pages and no content width, and the choice is -1
    // rather than 0.
    auto picker = show(host::ui::make<JQLoginSubIDV>());
    EXPECT_EQ(picker->nameButton(0), nullptr);
    EXPECT_TRUE(picker->scrollSubId().subviews().empty());
    EXPECT_EQ(picker->selectIndex(), -1);
    EXPECT_EQ(picker->scrollPage().numberOfPages(), 0);
    EXPECT_EQ(picker->scrollSubId().contentSize().width, 0);
}

TEST_F(ViewBehaviour, GamePasswordTickBox)
{
    auto view = show(host::ui::make<JQLogGamePwdV>());
    EXPECT_FALSE(view->isSelect());
    driver.tap(view->selectBtn());
    EXPECT_TRUE(view->isSelect());
    EXPECT_TRUE(sameImage(view->selectImage().image(), "User/Common/checkboxselect.png"));
    driver.tap(view->selectBtn());
    EXPECT_FALSE(view->isSelect());
    EXPECT_TRUE(sameImage(view->selectImage().image(), "User/Common/checkboxnormal.png"));
    // The accessor changes the flag only.
    view->setIsSelect(true);
    EXPECT_TRUE(sameImage(view->selectImage().image(), "User/Common/checkboxnormal.png"));

    // On a phone in portrait the box is 18 wider than a fifth of the row and ends at its end:
    // row 260 from x 20, field 182 wide.
    EXPECT_RECT(view->selectBtn().frame(), Rect(20 + 182 + 26 - 18, view->gamePwd().frame().y(), 52 + 18, 40));
    EXPECT_EQ(view->selectBtn().frame().maxX(), 280);
}

TEST_F(ViewBehaviour, InvitationCardButtonsAndDimArea)
{
    // Phone: card 290 × 205 at 20 above the centre of a 320 × 568 screen.
    auto card = host::ui::make<JQTextAlertView>();
    window->addSubview(card);
    card->btnLeft().setTitle("没有邀请码");
    card->btnRight().setTitle("完成");
    layout();
    // The card covers the whole screen; the dim area is the part of it outside the inner card.
    EXPECT_RECT(card->frame(), Rect(0, 0, 320, 568));
    // Worked: x = (320 − 290) / 2 = 15, and y = 568 / 2 − 205 / 2 − 20 = 161.5.
    EXPECT_RECT(card->containerFrame(), Rect(15, 161.5f, 290, 205));
    EXPECT_RECT(card->txtinfo().contentDisplayFrame(), Rect(45, 229.5f, 230, 35));
    // "没有邀请码" is 5 × 16 = 80 wide, under the minimum: two buttons of 100, mirrored.
    EXPECT_RECT(card->btnLeft().frame(), Rect(45, 326.5f, 100, 30));
    // The buttons mirror about x 160, the card's centre: the left one ends at 145 and the right
    // one starts at 175.
    EXPECT_RECT(card->btnRight().frame(), Rect(175, 326.5f, 100, 30));

    card->btnLeft().setTitle("我没有任何邀请码");
    // A new title alone does not resize the buttons; the card has to be marked for layout first.
    card->setNeedsLayout();
    layout();
    // 128 wide: both 136, centred 10 apart.
    EXPECT_RECT(card->btnLeft().frame(), Rect(19, 326.5f, 136, 30));
    // Worked: 19 + 136 = 155 and 165 + 136 = 301, a gap of 10 centred on 160, reaching past the
    // inner card's sides at 15 and 305.
    EXPECT_RECT(card->btnRight().frame(), Rect(165, 326.5f, 136, 30));

    card->btnRight().setHidden(true);
    card->setNeedsLayout();
    layout();
    // With the right button hidden, the left one goes back to 100 wide and is centred alone: 110 +
    // 50 = 160.
    EXPECT_RECT(card->btnLeft().frame(), Rect(110, 326.5f, 100, 30));

    driver.tap(card->txtinfo());
    EXPECT_TRUE(card->txtinfo().isFirstResponder());
    // A touch at (5, 5) lands on the dim area outside the inner card. It ends editing, but the
    // card stays on the window.
    driver.drag(*window, {5, 5}, {5, 5});
    EXPECT_FALSE(card->txtinfo().isFirstResponder());
    EXPECT_EQ(card->superview(), window.get());
}

TEST_F(ViewBehaviour, InvitationCardOnTablet)
{
    // The tablet screen is rebuilt before the card is added, so the card takes the tablet's sizes.
    useScreen("ipad", InterfaceOrientation::Portrait);
    auto card = host::ui::make<JQTextAlertView>();
    window->addSubview(card);
    card->btnRight().setHidden(true);
    layout();
    EXPECT_RECT(card->containerFrame(), Rect(54, 294.5f, 660, 435));
    EXPECT_RECT(card->lblTitle().frame(), Rect(54, 324.5f, 660, 40));
    EXPECT_RECT(card->txtinfo().contentDisplayFrame(), Rect(124, 444.5f, 520, 70));
    // The single button is centred on x 384, the same centre as the 660-wide inner card starting
    // at 54.
    EXPECT_RECT(card->btnLeft().frame(), Rect(304, 649.5f, 160, 50));
}

TEST_F(ViewBehaviour, GameReleaseTextBreaksByOrientationOnAPhone)
{
    auto portrait = show(host::ui::make<JQGameReleV>());
    // On a phone in portrait the line break comes before the word for game, and in landscape after
    // its comma. The tablet uses the landscape text even in portrait.
    EXPECT_EQ(portrait->infoM().text(), "为方便您下次使用8062通行证账号登录\n游戏，需要您提供:");
    // A fresh window in LandscapeLeft. The view must be made again, because the text is chosen
    // when the view is built.
    useScreen("iphone", InterfaceOrientation::LandscapeLeft);
    auto landscape = show(host::ui::make<JQGameReleV>());
    EXPECT_EQ(landscape->infoM().text(), "为方便您下次使用8062通行证账号登录游戏，\n需要您提供:");
    // In landscape the title and the info text are laid out at the same height.
    EXPECT_EQ(landscape->msgTitle().frame().height(), landscape->infoM().frame().height());
    useScreen("ipad", InterfaceOrientation::Portrait);
    auto tablet = show(host::ui::make<JQGameReleV>());
    EXPECT_EQ(tablet->infoM().text(), "为方便您下次使用8062通行证账号登录游戏，\n需要您提供:");
}

TEST_F(ViewBehaviour, BindingHelpLineGrowsAndEndsAboveTheButton)
{
    auto bind = show(host::ui::make<JQBindPhoneNoV>());
    EXPECT_EQ(bind->lblmessage().text(), "收不到验证码请联系客服QQ:800806200");
    // The one-line height is kept to show that the longer text grows the label.
    const float oneLine = bind->lblmessage().frame().height();
    // The help line's bottom sits 20 above the button, before and after its text grows.
    EXPECT_EQ(bind->lblmessage().frame().maxY(), bind->btnNext().frame().y() - 20);
    bind->lblmessage().setText(bind->lblmessage().text() + "，工作时间每天九点至二十一点，节假日照常");
    bind->setNeedsLayout();
    layout();
    EXPECT_GT(bind->lblmessage().frame().height(), oneLine);
    EXPECT_EQ(bind->lblmessage().frame().maxY(), bind->btnNext().frame().y() - 20);
    // The label also keeps the button's x and width, so it grows only upward.
    EXPECT_EQ(bind->lblmessage().frame().x(), bind->btnNext().frame().x());
    EXPECT_EQ(bind->lblmessage().frame().width(), bind->btnNext().frame().width());
}

TEST_F(ViewBehaviour, SettingsPanelGreyForATrialAccount)
{
    auto settings = show(host::ui::make<JQSetUpUserV>());
    EXPECT_TRUE(settings->enableSettings());
    // A 280 × 120 panel at H / 7 of 448, the icons on its quarter lines.
    EXPECT_RECT(settings->containerFrame(), Rect(10, 64, 280, 120));
    EXPECT_RECT(settings->btnFindUid().frame(), Rect(52, 84, 56, 56));
    EXPECT_RECT(settings->btnFindPwd().frame(), Rect(192, 84, 56, 56));
    EXPECT_RECT(settings->lblUpdatePwd().frame(), Rect(52, 150, 56, 20));
    // The 70-wide label centred on 220 starts at 185, while the 56-wide label under the first icon
    // starts at 52.
    EXPECT_RECT(settings->lblbindphone().frame(), Rect(185, 150, 70, 20));
    EXPECT_RECT(settings->logoutBtn().frame(), Rect(20, 328, 260, 40));
    EXPECT_RECT(settings->changeSubid().frame(), Rect(20, 370, 260, 40));
    // Three pixels at y 120: inside the panel (white), on its centre line (grey 191) and outside
    // it on the page background (236).
    EXPECT_EQ(pixelOf(*settings, 30, 120), rgba(255, 255, 255));
    EXPECT_EQ(pixelOf(*settings, 150, 120), rgba(191, 191, 191)) << "the line down the centre";
    EXPECT_EQ(pixelOf(*settings, 5, 120), rgba(236, 236, 236));
    settings->setEnableSettings(false);
    // Turning the settings off greys the panel itself; the same pixel goes from 255 to 178.
    EXPECT_EQ(pixelOf(*settings, 30, 120), rgba(178, 178, 178));
}

TEST_F(ViewBehaviour, LoginPanelDrawnOnlyWithTheTabs)
{
    auto login = show(host::ui::make<JQLoginV>());
    // The pixel at (22, 160) of the login view falls in the white panel drawn while both tabs
    // show.
    EXPECT_EQ(pixelOf(*login, 22, 160), rgba(255, 255, 255));
    login->setMutiLoginType(false);
    // Without the tabs the panel is not drawn, and the page background of 236 shows through.
    EXPECT_EQ(pixelOf(*login, 22, 160), rgba(236, 236, 236));
}

TEST_F(ViewBehaviour, EveryViewLaysOutAndDrawsBeforeTheContainerSizesIt)
{
    const std::vector<host::ui::View::Ref> views = {
        host::ui::make<JQLoginV>(),
        host::ui::make<JQLoginSubIDV>(std::vector<std::string>{"a-rather-long-name", "短"}),
        host::ui::make<JQRegisSucV>(),
        host::ui::make<JQRegisterV>(),
        host::ui::make<JQTextAlertView>(),
        host::ui::make<JQForgotPasswordV>(),
        host::ui::make<JQFindLoginIdV>(),
        host::ui::make<JQFindPassword>(),
        host::ui::make<JQResetPasswordV>(),
        host::ui::make<JQResetPasswordForSettingV>(),
        host::ui::make<JQPasswordForResetBindNoV>(),
        host::ui::make<JQBindPhoneNoV>(),
        host::ui::make<JQLogGamePwdV>(),
        host::ui::make<JQGameBindV>(),
        host::ui::make<JQGameReleV>(),
        host::ui::make<JQSetUpUserV>(),
    };
    // None of these views is added to a window or container, so layout and drawing run with a zero
    // frame, which must stay zero afterwards.
    for (const host::ui::View::Ref& view : views) {
        view->layoutIfNeeded();
        // A 4 × 4 canvas is enough, since only drawing without failure is checked, not any pixel.
        host::ui::Canvas canvas(4, 4);
        view->drawTree(canvas);
        EXPECT_EQ(view->frame(), Rect()) << view->className();
    }
    // A name cut down to nothing still shows the ellipsis.
    auto picker = std::static_pointer_cast<JQLoginSubIDV>(views[1]);
    // With no room for any letter, the first name's title is the ellipsis alone, not an empty
    // string.
    EXPECT_EQ(picker->nameButton(0)->currentTitle(), "...");
}

} // namespace
