// The banner advert view against a loopback advert service: its report addresses, the
// first-install report, the image cache (unchanged, changed and new banners), rotation on the
// manual clock, placement on a 320 x 568 screen, closing and tapping.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <mutex>

#include "engine/platform/ios/CCUserDefault.h"
#include "host/Accelerometer.h"
#include "host/ui/OpenURL.h"
#include "host/ui/Window.h"
#include "kits/publisher/ZRAdView.h"
#include "kits/publisher/ZRDBOperation.h"
#include "kits/publisher/ZRKitSettings.h"
#include "kits/publisher/ZRUtils.h"
#include "tests/channel/ChannelTestSupport.h"
#include "tests/support/KitDriver.h"
#include "tests/support/KitFakeServer.h"
#include "tests/support/TestSupport.h"

using namespace host::ui;
using testsupport::HttpReply;
using testsupport::HttpTestRequest;

namespace {

// One entry of the advert list: its id, the up_time version stamp and the display_position code.
struct Banner
{
    std::string id;
    int upTime;
    int position;
};

// Each test runs the banner view against a loopback server. The server's handler records every
// request target and answers from the list body and image map, with user data kept under a fresh
// temporary root.
class BannerAdverts : public testsupport::KitScreenTest
{
  protected:
    void SetUp() override
    {
        KitScreenTest::SetUp();
        root_ = testsupport::makeTempDir("banners");
        // Points user data at the temporary root and drops the cached defaults and database, so no
        // flag or row carries over from an earlier test.
        setenv("ENGINE_USER_ROOT", root_.c_str(), 1);
        engine::CCUserDefault::purgeSharedUserDefault();
        ZRDBOperation::purgeInstance();
        // A 20-point status bar, which the bottom and middle placements below subtract from the
        // 568 height.
        host::setStatusBarThickness(20);
        clearOpenedURLs();
        server_.setHandler([this](const HttpTestRequest& request) { return answer(request); });
        // The advert service host is the server's /ads/ path, so every report and list address
        // lands on the handler.
        ZRKitSettings::set(ZRKitSettings::kAdvertServiceHost, server_.url("/ads/"));
    }
    void TearDown() override
    {
        // Views are dismissed before being detached. The settings, environment and singletons are
        // then restored so the next test starts clean.
        for (const ZRAdView::Ref& view : views_) {
            view->dismiss();
            view->removeFromSuperview(); // the overlay and the view hold each other
        }
        views_.clear();
        host::setStatusBarThickness(0);
        host::setStatusBarOrientation(host::InterfaceOrientation::Portrait);
        ZRDBOperation::purgeInstance();
        engine::CCUserDefault::purgeSharedUserDefault();
        ZRKitSettings::reload();
        unsetenv("ENGINE_USER_ROOT");
    }

    // The handler runs on the server's thread, hence the mutex shared with serve and requested.
    // client.start gets the configured status and list, other index.php acts get "{}", known image
    // paths get their bytes, and anything else gets a 404.
    HttpReply answer(const HttpTestRequest& request)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request.target);
        HttpReply reply;
        if (request.path == "/ads/index.php" && request.query.find("act=client.start") != std::string::npos) {
            reply.status = listStatus_;
            reply.body = listBody_;
        } else if (request.path == "/ads/index.php") {
            reply.body = "{}";
        } else if (images_.count(request.path)) {
            reply.body = images_[request.path];
        } else {
            reply.status = 404;
        }
        return reply;
    }

    // The list reply and the images of the banners (served at /img/<id>v and /img/<id>h).
    void serve(const std::vector<Banner>& banners, const std::string& portrait, const std::string& landscape)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listBody_ = "{\"retcode\":0,\"data\":[";
        for (const Banner& b : banners) {
            // A comma goes before every banner but the first, which is recognised by address.
            listBody_ += (&b == &banners[0] ? "" : ",");
            listBody_ += "{\"id\":\"" + escaped(b.id) + "\",\"vertical_pic\":\"" + server_.url("/img/" + b.id + "v") +
                         "\",\"horizontal_pic\":\"" + server_.url("/img/" + b.id + "h") +
                         "\",\"up_time\":" + std::to_string(b.upTime) +
                         ",\"display_position\":" + std::to_string(b.position) + "}";
            images_["/img/" + b.id + "v"] = portrait;
            images_["/img/" + b.id + "h"] = landscape;
        }
        listBody_ += "]}";
    }
    static std::string escaped(const std::string& id)
    {
        // Only double quotes are escaped. An apostrophe such as the one in "a'1" passes through
        // unchanged.
        std::string out;
        for (char c : id)
            out += c == '"' ? std::string("\\\"") : std::string(1, c);
        return out;
    }
    // A banner already in the cache with its images.
    static void cache(const Banner& b, const std::string& portrait, const std::string& landscape)
    {
        ZRAdInfo info;
        info.adId = b.id;
        info.lastModified = b.upTime;
        info.disPosition = b.position;
        info.vImageData = portrait;
        info.hImageData = landscape;
        // An ASSERT in a void helper ends only the helper, so the calling test carries on after a
        // failed insert.
        ASSERT_TRUE(ZRDBOperation::instance().insertAdInfo(info));
    }

    std::vector<std::string> requested(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> found;
        // Returns every recorded target containing the part, in arrival order.
        for (const std::string& target : requests_)
            if (target.find(part) != std::string::npos)
                found.push_back(target);
        return found;
    }

    ZRAdView::Ref startView()
    {
        ZRAdView::Ref view = ZRAdView::initWithProductId("P", {});
        // The view is kept so TearDown can dismiss and detach it even when the test stops early.
        views_.push_back(view);
        view->start();
        return view;
    }

    static bool waitFor(const std::function<bool()>& done) { return channeltest::waitFor(done); }

    std::string root_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
    int listStatus_ = 200;
    std::string listBody_ = "{\"retcode\":0,\"data\":[]}";
    std::map<std::string, std::string> images_;
    std::vector<ZRAdView::Ref> views_;
    // A wide 300 x 50 image and a tall 50 x 300 one, so each placement shows which of the two
    // images was used.
    const std::string bar_ = testsupport::solidPng(300, 50, 200, 40, 40);
    const std::string tall_ = testsupport::solidPng(50, 300, 40, 200, 40);
    // Last, so it stops before what its handler uses goes.
    testsupport::HttpTestServer server_;
};

TEST_F(BannerAdverts, ReportAddressesAndTheFirstInstall)
{
    ZRAdView::Ref view = ZRAdView::initWithProductId("P", {});
    views_.push_back(view);
    // Every report address shares this pid, package, device and MAC prefix; only the act and its
    // extra fields differ.
    const std::string base =
        server_.url("/ads/index.php") + "?pid=P&use_device=2&package=" + ZRUtils::getPackageName() +
        "&device_num=" + ZRUtils::uniqueGlobalDeviceIdentifier() + "&mac_addr=" + ZRUtils::macaddress().value_or("");
    EXPECT_EQ(view->startURL(),
              base + "&act=client.start&area=" + ZRUtils::getArea() + "&network=WIFI&height=568&width=320&aids=");
    EXPECT_EQ(view->displayURL(), base + "&act=client.display");
    EXPECT_EQ(view->clickURL(), base + "&act=client.click");
    EXPECT_EQ(view->setUpURL(), base + "&act=client.setup");
    views_.push_back(ZRAdView::initWithProductId("P", {"7", "9"}));
    EXPECT_EQ(views_.back()->startURL().substr(view->startURL().size()), "7,9");

    // The first-install report goes once per installation, also when the list fails.
    listStatus_ = 500;
    // The setup report goes out once the view is created, before start is called, and the 500 list
    // status does not hold it back.
    ASSERT_TRUE(waitFor([&] { return requested("act=client.setup").size() == 1; }));
    startView();
    ASSERT_TRUE(waitFor([&] { return requested("act=client.start").size() == 1; }));
    // After start, the setup flag is stored, no second setup report is sent, and with the failed
    // list nothing is displayed.
    EXPECT_TRUE(engine::CCUserDefault::sharedUserDefault()->getBoolForKey(ZRAdView::kFirstSetUpFlag));
    EXPECT_EQ(requested("act=client.setup").size(), 1u);
    EXPECT_FALSE(views_.back()->displayed());
}

TEST_F(BannerAdverts, PlacementBySizePositionAndStatusBar)
{
    struct Case
    {
        int position;
        int width;
        Rect view;
        float buttonWidth;
    };
    // Position 3 is the bottom: y = 568 - 20 - 50 = 498. Position 1 is the middle: y = (568 - 20 -
    // 50) / 2 = 249. Position 2 is y 0. A 300-wide image sits at x = (320 - 300) / 2 = 10, while a
    // 400-wide one is narrowed to 320 at x 0.
    const Case cases[] = {
        {3, 300, Rect(10, 498, 300, 50), 300},
        {1, 300, Rect(10, 249, 300, 50), 300},
        {2, 300, Rect(10, 0, 300, 50), 300},
        {3, 400, Rect(0, 498, 320, 50), 320},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a new id, so its cached row is a fresh insert.
        const Banner banner{"p" + std::to_string(n++), 1, c.position};
        const std::string image = testsupport::solidPng(c.width, 50, 1, 2, 3);
        cache(banner, image, image);
        serve({banner}, image, image);
        ZRAdView::Ref view = startView();
        ASSERT_TRUE(waitFor([&] { return view->displayed(); })) << banner.id;
        EXPECT_EQ(view->frame(), c.view) << "position " << c.position << ", " << c.width << " wide";
        EXPECT_EQ(view->bannerView().frame(), Rect(0, 0, c.buttonWidth, 50));
        EXPECT_EQ(view->closeButton().frame(), Rect(0, 0, 25, 25));
        // The view is dismissed so the next case shows its own banner.
        view->dismiss();
    }
}

TEST_F(BannerAdverts, CacheServesUnchangedBannersAndRefreshesTheRest)
{
    const std::string oldImage = testsupport::solidPng(300, 50, 9, 9, 9);
    cache({"same", 5, 3}, bar_, bar_);
    cache({"changed", 4, 3}, oldImage, oldImage);
    // "same" is served at its cached version 5, "changed" moves from version 4 to 6 and position
    // 1, and "a'1" is new.
    serve({{"same", 5, 3}, {"changed", 6, 1}, {"a'1", 2, 2}}, bar_, tall_);
    ZRAdView::Ref view = startView();
    // Four image requests means both images of "changed" and of "a'1", and none for "same".
    ASSERT_TRUE(waitFor([&] { return requested("/img/").size() == 4; }));
    ASSERT_TRUE(waitFor([&] {
        ZRAdInfo fresh;
        fresh.adId = "a'1";
        return ZRDBOperation::instance().getImageDataWithZRAdinfo(fresh) && fresh.hImageData == tall_ &&
               fresh.vImageData == bar_;
    }));
    EXPECT_TRUE(requested("/img/same").empty()) << "an unchanged banner is shown from the cache";
    EXPECT_EQ(requested("/img/changedv").size(), 1u);
    EXPECT_EQ(requested("/img/changedh").size(), 1u);
    ZRDBOperation& db = ZRDBOperation::instance();
    // The changed banner's row takes the served version 6 and position 1, and its portrait image
    // is replaced.
    EXPECT_EQ(db.queryAdInfoWithAdId("changed"), 6);
    ZRAdInfo changed;
    changed.adId = "changed";
    ASSERT_TRUE(waitFor([&] { return db.getImageDataWithZRAdinfo(changed) && changed.vImageData == bar_; }));
    EXPECT_EQ(changed.disPosition, 1);
    EXPECT_EQ(db.queryAdInfoWithAdId("a'1"), 2) << "a new banner gets its row";
    EXPECT_TRUE(view->displayed());
    // The cached banner is displayed before the downloads finish.
    EXPECT_EQ(view->adId(), "same") << "the cached banner is there first";
}

TEST_F(BannerAdverts, RotationOnTheClockReportsTheDisplayOnce)
{
    cache({"one", 1, 3}, bar_, tall_);
    cache({"two", 1, 2}, tall_, bar_);
    serve({{"one", 1, 3}, {"two", 1, 2}}, bar_, tall_);
    ZRAdView::Ref view = startView();
    ASSERT_TRUE(waitFor([&] { return view->displayed(); }));
    EXPECT_EQ(view->overlay().superview(), window.get());
    EXPECT_EQ(view->adId(), "one");
    // Banners rotate every 5 seconds: at 4.9 seconds "one" is still shown, and at 5.0 seconds it
    // switches.
    driver.advance(4.9);
    EXPECT_EQ(view->adId(), "one");
    driver.advance(0.1);
    EXPECT_EQ(view->adId(), "two");
    // The tall portrait image is 50 wide, so it sits at x = (320 - 50) / 2 = 135. Position 2 puts
    // it at the top.
    EXPECT_EQ(view->frame(), Rect(135, 0, 50, 300)) << "the second banner's portrait image, at the top";
    driver.advance(5);
    EXPECT_EQ(view->adId(), "one");
    ASSERT_TRUE(waitFor([&] { return requested("act=client.display").size() == 1; }));
    // The last 10 characters are "&ad_id=one". Only the first banner shown is reported, even after
    // rotating back to it.
    EXPECT_EQ(requested("act=client.display")[0].substr(requested("act=client.display")[0].size() - 10), "&ad_id=one");

    // Turning shows the banner again at once with what was measured before; the next one
    // takes the landscape image.
    host::setStatusBarOrientation(host::InterfaceOrientation::LandscapeRight);
    // The orientation change redraws the current banner, which is now "two", at once with its
    // earlier portrait frame.
    EXPECT_EQ(view->adId(), "two");
    EXPECT_EQ(view->frame(), Rect(135, 0, 50, 300));
    driver.advance(5);
    EXPECT_EQ(view->adId(), "one");
    // In landscape the screen is 568 wide, so the tall image sits at (568 - 50) / 2 = 259.
    EXPECT_EQ(view->frame(), Rect(259, 0, 50, 300)) << "landscape: 568 wide, the tall image at the top";
    // Rotation and turning send no further display report.
    EXPECT_EQ(requested("act=client.display").size(), 1u);
}

TEST_F(BannerAdverts, SingleBannersStayAndUndecodableImagesAreSkipped)
{
    cache({"only", 1, 3}, bar_, bar_);
    serve({{"only", 1, 3}}, bar_, bar_);
    ZRAdView::Ref single = startView();
    ASSERT_TRUE(waitFor([&] { return single->displayed(); }));
    const ImageRef shown = single->bannerView().currentImage();
    driver.advance(5);
    driver.advance(5);
    // With a single banner the timer brings no redraw, so the same image object stays shown.
    EXPECT_EQ(single->bannerView().currentImage(), shown) << "a single banner is not shown again";
    single->dismiss();

    // The broken banner's images are not PNG data, so it cannot be decoded.
    cache({"broken", 1, 3}, "not a png", "not a png");
    cache({"good", 1, 3}, bar_, bar_);
    serve({{"broken", 1, 3}, {"good", 1, 3}}, bar_, bar_);
    ZRAdView::Ref view = startView();
    ASSERT_TRUE(waitFor([&] { return view->displayed(); }));
    EXPECT_EQ(view->adId(), "good");
    // curIndex 1 is the second list entry; the undecodable first one is skipped when showing and
    // when rotating.
    EXPECT_EQ(view->curIndex(), 1);
    driver.advance(5);
    EXPECT_EQ(view->adId(), "good") << "the broken banner is passed over";
    EXPECT_EQ(view->curIndex(), 1);
}

TEST_F(BannerAdverts, CloseFadesOutAndATapOpensTheClickAddress)
{
    cache({"b1", 1, 3}, bar_, bar_);
    serve({{"b1", 1, 3}}, bar_, bar_);
    ZRAdView::Ref view = startView();
    ASSERT_TRUE(waitFor([&] { return view->displayed(); }));
    // A displayed banner with more to rotate through has a running timer, which the close button
    // stops.
    ASSERT_TRUE(view->hasTimer());
    // The tap returns the view that received it, so the close button itself took the tap.
    EXPECT_EQ(driver.tap(view->closeButton()), &view->closeButton());
    EXPECT_FALSE(view->displayed());
    EXPECT_FALSE(view->hasTimer());
    EXPECT_EQ(view->overlay().superview(), nullptr);
    ASSERT_FALSE(view->overlay().transitions().empty());
    EXPECT_EQ(view->overlay().transitions().back().type, "fade");
    // The overlay is taken off the window, and its last transition is a fade out.
    EXPECT_EQ(view->overlay().transitions().back().subtype, "out");

    // A second view shows the same cached banner. Tapping it hides the view and opens the click
    // address with the banner id.
    ZRAdView::Ref second = startView();
    ASSERT_TRUE(waitFor([&] { return second->displayed(); }));
    EXPECT_EQ(driver.tap(second->bannerView()), &second->bannerView());
    EXPECT_FALSE(second->displayed());
    ASSERT_FALSE(openedURLs().empty());
    EXPECT_EQ(openedURLs().back(), second->clickURL() + "&ad_id=b1");
}

} // namespace
