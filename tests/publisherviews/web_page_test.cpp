// The publisher kit's web pages on a 320 x 568 window: the shared overlay, the bar with its
// close button, message toasts, the loading indicator, and how the close buttons draw.
#include <gtest/gtest.h>

#include "host/ui/AlertView.h"
#include "host/ui/Canvas.h"
#include "host/ui/Toast.h"
#include "host/ui/Window.h"
#include "kits/publisher/AdCloseButton.h"
#include "kits/publisher/ZRBBSView.h"
#include "kits/publisher/ZRHudView.h"
#include "tests/support/KitDriver.h"

using namespace host::ui;
using testsupport::KitDriver;

namespace {

// ZRBBSView is one shared instance, so teardown dismisses it, brings its bar back and hides any
// toast for the next test.
class WebPage : public testsupport::KitScreenTest
{
  protected:
    void TearDown() override
    {
        ZRBBSView::shareInstance().dismiss();
        ZRBBSView::shareInstance().showClsBtn(true);
        ZRHudView::iZRToastHide();
    }
    WindowOverlayView& overlay() { return ZRWebViewController::getOverlayView(); }
};

TEST_F(WebPage, CommunityPageShowsInTheSharedOverlayAndCloses)
{
    // The space in the address is escaped to %20 when loaded.
    ZRBBSView::showZRBBSViewWithUrl("http://bbs.test/?act=mobile.go&sso=t&ref=a b");
    ZRBBSView& page = ZRBBSView::shareInstance();
    // The shared overlay sits on the fixture's window, and the page sits in the overlay at full
    // window size.
    ASSERT_EQ(overlay().superview(), window.get());
    ASSERT_EQ(page.superview(), &overlay());
    EXPECT_EQ(page.frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(page.webView().currentURL(), "http://bbs.test/?act=mobile.go&sso=t&ref=a%20b");
    // The web view starts below the 44-high bar: 568 - 44 = 524.
    EXPECT_EQ(page.webView().frame(), Rect(0, 44, 320, 524));
    EXPECT_EQ(page.toolbar().frame(), Rect(0, 0, 320, 44));
    EXPECT_TRUE(page.loadingView().isAnimating());
    // Draining the main queue lets the load finish.
    driver.drainMain();
    EXPECT_FALSE(page.loadingView().isAnimating()) << "the finished load stops the indicator";

    // The tap returns the view hit, so this also checks that nothing covers the close button.
    EXPECT_EQ(driver.tap(page.closeButton()), &page.closeButton());
    EXPECT_EQ(page.superview(), nullptr);
    // Closing the last page also takes the overlay off the window.
    EXPECT_EQ(overlay().superview(), nullptr) << "no empty overlay stays over the game";
    EXPECT_EQ(page.webView().currentURL(), "about:blank");
    EXPECT_FALSE(page.loadingView().isAnimating());

    // After closing, addresses that are not http(s) leave the view at about:blank.
    for (const char* other : {"javascript:alert(1)", "file:///etc/passwd", "bbs.test/no-scheme"}) {
        page.requestWithUrl(other);
        EXPECT_EQ(page.webView().currentURL(), "about:blank") << other << " is no web page";
    }
}

TEST_F(WebPage, PagesGoOnAWindowOfTheNormalLevel)
{
    // A key window at the alert level is passed over; the page goes to the normal-level fixture
    // window.
    auto alertLevel = make<Window>();
    alertLevel->setWindowLevel(AlertView::kAlertLevel);
    alertLevel->makeKeyAndVisible();
    ZRBBSView::showZRBBSViewWithUrl("http://bbs.test/");
    EXPECT_EQ(overlay().superview(), window.get()) << "the key window is not of the normal level";
}

TEST_F(WebPage, BarComesAndGoesWithItsHeight)
{
    ZRBBSView& page = ZRBBSView::shareInstance();
    // Without the bar, the web view takes the whole height from y 0.
    page.showClsBtn(false);
    EXPECT_EQ(page.webView().frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(page.toolbar().superview(), nullptr);
    page.showClsBtn(false);
    EXPECT_EQ(page.webView().frame(), Rect(0, 0, 320, 568)) << "the same flag again changes nothing";
    page.showClsBtn(true);
    EXPECT_EQ(page.webView().frame(), Rect(0, 44, 320, 524));
    EXPECT_EQ(page.toolbar().superview(), &page);
}

TEST_F(WebPage, MessagesAreToastsAtTheTopForThreeSeconds)
{
    // The message arrives percent-escaped and is shown decoded.
    ZRBBSView::shareInstance().showMessage("%E4%BD%A0%E5%A5%BD");
    Toast* toast = ZRHudView::currentToast();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), "你好");
    EXPECT_EQ(toast->frame().y(), 45) << "at the top";
    // At 2.9 s the toast is still up, and at 3.1 s it is gone.
    driver.advance(2.9);
    EXPECT_TRUE(toast->isShown());
    driver.advance(0.2);
    EXPECT_FALSE(toast->isShown());
}

// Straight RGBA of a pixel drawn at scale 1 on white.
std::vector<uint8_t> pixelOf(View& view, int x, int y)
{
    Canvas canvas(25, 25, 1.0f);
    canvas.clear(Color::rgb(0, 0, 0));
    // The view fills the 25 x 25 canvas, which is drawn at scale 1, so x and y are canvas pixels.
    view.setFrame(Rect(0, 0, 25, 25));
    view.drawTree(canvas);
    return canvas.pixel(x, y);
}

TEST_F(WebPage, CloseButtonsDrawTheirCross)
{
    MyCloseButton plain;
    EXPECT_EQ(pixelOf(plain, 12, 13), (std::vector<uint8_t>{255, 255, 255, 255})) << "where the strokes cross";
    EXPECT_EQ(pixelOf(plain, 12, 3), (std::vector<uint8_t>{0, 0, 0, 255})) << "outside the strokes";

    AdCloseButton advert;
    EXPECT_FLOAT_EQ(advert.alpha(), 0.62f);
    const auto grey = pixelOf(advert, 12, 4); // on the disc, off the cross
    // The disc is grey 0.3 faded by alpha 0.62: 0.3 * 255 * 0.62 ≈ 47.
    EXPECT_NEAR(grey[0], 0.3 * 255 * 0.62, 2);
    const auto cross = pixelOf(advert, 12, 13); // white over the disc, both faded
    // The faded white cross over the faded disc: 255 * 0.62 + 47 * 0.38 ≈ 158 + 18 = 176, within
    // 2.
    EXPECT_NEAR(cross[0], 255 * 0.62 + grey[0] * 0.38, 2);
    EXPECT_EQ(pixelOf(advert, 0, 0)[0], 0) << "the disc is inset";
}

} // namespace
