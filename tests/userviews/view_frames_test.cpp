// Frames of the user centre's content views in the kit's container: the login view's
// variants, the picker's pages and names, the success and settings views in landscape and
// the find-password code button in both orientations.
#include "tests/userviews/UserViewsTest.h"

#include "kits/channel/JQFindPassword.h"
#include "kits/channel/JQLoginSubIDV.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQRegisSucV.h"
#include "kits/channel/JQSetUpUserV.h"

using host::InterfaceOrientation;
using host::ui::Rect;

namespace {

using ViewFrames = userviews::UserViewsTest;

// With the fixture's default screen the content frame is 10, 90, 300, 448. The two login-type
// buttons share one row, 156 + 104 = 260 wide from x 20, so 20 is left on each side of 300. The
// fields are inset to x 25 and width 250. txtUid sits at 53 = 10 + 33 + 10, and txtPwd at 98 = 53
// + 35 + 10. The quick-play button is 42 below login (358 = 316 + 42).
TEST_F(ViewFrames, LoginViewPhonePortrait)
{
    auto login = show(host::ui::make<JQLoginV>());
    EXPECT_RECT(login->frame(), Rect(10, 90, 300, 448));
    EXPECT_RECT(login->btn8062Login().frame(), Rect(20, 10, 156, 33));
    EXPECT_RECT(login->btnGameUidLogin().frame(), Rect(176, 10, 104, 33));
    EXPECT_RECT(login->txtUid().contentDisplayFrame(), Rect(25, 53, 250, 35));
    EXPECT_RECT(login->txtPwd().contentDisplayFrame(), Rect(25, 98, 250, 35));
    EXPECT_RECT(login->hlbtnForgetPwd().frame(), Rect(20, 173, 80, 20));
    EXPECT_RECT(login->hlbtn8062PassNo().frame(), Rect(180, 173, 100, 20));
    EXPECT_RECT(login->btnLogin().frame(), Rect(20, 316, 260, 40));
    EXPECT_RECT(login->btnQuickPlay().frame(), Rect(20, 358, 260, 40));
    // The user list starts where the user field ends (53 + 35 = 88), with the field's x and width,
    // and it starts hidden.
    EXPECT_RECT(login->tbvUserList().frame(), Rect(25, 88, 250, 100));
    EXPECT_TRUE(login->tbvUserList().isHidden());
    EXPECT_TRUE(login->btnMsgCode().isHidden());
}

TEST_F(ViewFrames, LoginViewVariants)
{
    auto login = show(host::ui::make<JQLoginV>());
    // The code button narrows the user field and sits beside it; hidden again, the next
    // layout gives the field its width back.
    login->btnMsgCode().setHidden(false);
    login->setNeedsLayout();
    layout();
    // With the code button shown, the user field shrinks from 250 to 170. The 80-wide button
    // starts where the field ends (25 + 170 = 195), so the two together still span 250.
    EXPECT_RECT(login->txtUid().contentDisplayFrame(), Rect(25, 53, 170, 35));
    EXPECT_RECT(login->btnMsgCode().frame(), Rect(195, 53, 80, 35));
    // The code button must be the last subview, so it is drawn over the field.
    EXPECT_EQ(login->subviews().back().get(), &login->btnMsgCode());
    login->btnMsgCode().setHidden(true);
    // The test calls changeBtnMsgFrame directly with no layout pass, and that alone must give the
    // field its 250 width back.
    login->changeBtnMsgFrame();
    EXPECT_RECT(login->txtUid().contentDisplayFrame(), Rect(25, 53, 250, 35));

    login->btnQuickPlay().setHidden(true);
    login->setNeedsLayout();
    layout();
    // With quick play hidden, the login button drops into quick play's old slot at y 358, so the
    // bottom button keeps its place.
    EXPECT_RECT(login->btnLogin().frame(), Rect(20, 358, 260, 40));

    // With the multi-login type off, both tab buttons are hidden but keep their old frames. The
    // fields move up by 10 (53 → 43, 98 → 88) and widen to the 20 … 280 span of the buttons.
    login->setMutiLoginType(false);
    login->setNeedsLayout();
    layout();
    EXPECT_TRUE(login->btn8062Login().isHidden());
    EXPECT_TRUE(login->btnGameUidLogin().isHidden());
    EXPECT_RECT(login->btn8062Login().frame(), Rect(20, 10, 156, 33));
    EXPECT_RECT(login->txtUid().contentDisplayFrame(), Rect(20, 43, 260, 35));
    EXPECT_RECT(login->txtPwd().contentDisplayFrame(), Rect(20, 88, 260, 35));
}

TEST_F(ViewFrames, LoginViewButtonsSideBySideInLandscape)
{
    const struct
    {
        const char* profile;
        Rect login, quick, loginAlone, codeButton;
    } cases[] = {
        // Content 532 × 250: P = 442, buttons at H − 55.
        {"iphone", Rect(45, 195, 265.2f, 40), Rect(310.2f, 195, 176.8f, 40), Rect(45, 195, 442, 40),
         Rect(402, 44, 80, 35)},
        // Content 934 × 568: P = 774, buttons at H − 140.
        {"ipad", Rect(80, 428, 464.4f, 70), Rect(544.4f, 428, 309.6f, 70), Rect(80, 428, 774, 70),
         Rect(664, 102, 150, 70)},
    };
    for (const auto& c : cases) {
        // The failure message names the profile, so each of the two cases can be told apart.
        SCOPED_TRACE(c.profile);
        // The screen is switched before the view is made, so each expected frame belongs to that
        // profile in landscape.
        useScreen(c.profile, InterfaceOrientation::LandscapeLeft);
        auto login = show(host::ui::make<JQLoginV>());
        // Side by side, login takes 60 % of P and quick play the rest. On iphone, 0.6 × 442 =
        // 265.2 and quick play starts at 45 + 265.2 = 310.2. On ipad, 0.6 × 774 = 464.4. Both rows
        // start at (content width − P) / 2, which is 45 and 80.
        EXPECT_RECT(login->btnLogin().frame(), c.login);
        EXPECT_RECT(login->btnQuickPlay().frame(), c.quick);
        login->btnMsgCode().setHidden(false);
        login->btnQuickPlay().setHidden(true);
        login->setNeedsLayout();
        layout();
        // With quick play hidden, login alone takes the full width P.
        EXPECT_RECT(login->btnLogin().frame(), c.loginAlone);
        EXPECT_RECT(login->btnMsgCode().frame(), c.codeButton);
    }
}

TEST_F(ViewFrames, PickerPagesNamesAndTruncation)
{
    // Two of the names are 12 and 11 characters long, so the test covers the truncation limit from
    // both sides.
    auto picker = show(host::ui::make<JQLoginSubIDV>(
        std::vector<std::string>{"alpha1", "abcdefghijkl", "abcdefghijk", "delta4", "echo5"}));
    EXPECT_EQ(picker->selectIndex(), 0);
    // Four names fit on a page, so five names need two pages. Each page is 260 wide, which gives
    // the content size of 520 × 115.
    EXPECT_EQ(picker->scrollPage().numberOfPages(), 2);
    EXPECT_EQ(picker->scrollSubId().contentSize(), (host::ui::Size{520, 115}));
    // Within a page the names fill rows first, two columns of 130. Each button is 117.5 wide and
    // centred, so it starts at (130 − 117.5) / 2 = 6.25. Rows are 50 high with 15 between them: 65
    // for the second row, and 115 for the whole height. The fifth name starts page two at 260 +
    // 6.25.
    const Rect expected[] = {
        Rect(6.25f, 0, 117.5f, 50),    Rect(136.25f, 0, 117.5f, 50), Rect(6.25f, 65, 117.5f, 50),
        Rect(136.25f, 65, 117.5f, 50), Rect(266.25f, 0, 117.5f, 50),
    };
    for (size_t i = 0; i < 5; ++i) {
        host::ui::Button* button = picker->nameButton(i);
        ASSERT_NE(button, nullptr);
        // Button tags count from 1000 in name order.
        EXPECT_EQ(button->tag(), 1000 + static_cast<int>(i));
        EXPECT_EQ(button->superview(), &picker->scrollSubId());
        EXPECT_RECT(button->frame(), expected[i]);
    }
    // A 12-character name is cut to its first 11 characters plus "...". A name of exactly 11
    // characters stays whole.
    EXPECT_EQ(picker->nameButton(1)->currentTitle(), "abcdefghijk...");
    EXPECT_EQ(picker->nameButton(2)->currentTitle(), "abcdefghijk");
    EXPECT_EQ(picker->nameButton(0)->currentTitle(), "alpha1");
    // The confirm button 75 above the bottom, the tick box 10 under it.
    EXPECT_RECT(picker->clickBtn().frame(), Rect(20, 333, 260, 40));
    EXPECT_EQ(picker->selectBtn().frame().y(), 383);
}

TEST_F(ViewFrames, SuccessViewPhoneLandscape)
{
    useScreen("iphone", InterfaceOrientation::LandscapeRight);
    auto success = show(host::ui::make<JQRegisSucV>());
    EXPECT_EQ(success->bindNow().title(), "立即绑定");
    EXPECT_EQ(success->next().title(), "下次再说");
    // On the landscape phone the buttons fill 352 of the 532-wide content, with 90 on each side.
    // The second button is 42 lower (195 = 153 + 42).
    EXPECT_RECT(success->bindNow().frame(), Rect(90, 153, 352, 40));
    EXPECT_RECT(success->next().frame(), Rect(90, 195, 352, 40));
}

TEST_F(ViewFrames, SettingsPhoneLandscapeWithAndWithoutSwitch)
{
    useScreen("iphone", InterfaceOrientation::LandscapeLeft);
    auto settings = show(host::ui::make<JQSetUpUserV>());
    // Logout takes 60 % of 352 (211.2). The switch button starts 12 later, at 90 + 211.2 + 12 =
    // 313.2, and ends at 442 = 90 + 352.
    EXPECT_RECT(settings->logoutBtn().frame(), Rect(90, 175, 211.2f, 40));
    EXPECT_RECT(settings->changeSubid().frame(), Rect(313.2f, 175, 128.8f, 40));
    settings->changeSubid().setHidden(true);
    settings->setNeedsLayout();
    layout();
    // Once the switch is hidden, logout takes the whole 352.
    EXPECT_RECT(settings->logoutBtn().frame(), Rect(90, 175, 352, 40));
}

TEST_F(ViewFrames, FindPasswordCodeButtonBelowInPortraitBesideInLandscape)
{
    auto portrait = show(host::ui::make<JQFindPassword>());
    EXPECT_RECT(portrait->txtPhoneNo().contentDisplayFrame(), Rect(20, 40, 260, 35));
    // In portrait the code button sits on its own row below the phone field (85 = 40 + 35 + 10),
    // right-aligned to the field's end (200 + 80 = 280).
    EXPECT_RECT(portrait->btnMsgCode().frame(), Rect(200, 85, 80, 35));
    EXPECT_RECT(portrait->txtMsgCode().contentDisplayFrame(), Rect(20, 130, 260, 35));

    useScreen("iphone", InterfaceOrientation::LandscapeRight);
    // A fresh view is made after the switch, so it is laid out for the landscape screen from the
    // start.
    auto landscape = show(host::ui::make<JQFindPassword>());
    // In landscape the phone field gives up 80 for the button beside it (272 + 80 = 352), and the
    // button starts at 90 + 272 = 362. The code field below spans the full 352.
    EXPECT_RECT(landscape->txtPhoneNo().contentDisplayFrame(), Rect(90, 30, 272, 35));
    EXPECT_RECT(landscape->btnMsgCode().frame(), Rect(362, 30, 80, 35));
    EXPECT_RECT(landscape->txtMsgCode().contentDisplayFrame(), Rect(90, 85, 352, 35));
}

} // namespace
