// The banner advert view: at the kit's start it reports the first install and the start to
// the publisher's advert service, takes the list of banners for the product, keeps their
// images in the image cache (ZRDBOperation), downloads those that are new or changed, and
// shows one banner at a time over the game in a fading window overlay of its own, turning to
// the next every 5 seconds on the host clock, until the player closes or taps it. Display
// and click reports go to the same service. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/Button.h"
#include "host/ui/WindowOverlayView.h"
#include "kits/publisher/AdCloseButton.h"
#include "kits/publisher/ZRAdInfo.h"

class ZRAdView : public host::ui::View
{
  public:
    using Ref = std::shared_ptr<ZRAdView>;
    static constexpr double kRotationSeconds = 5.0;
    static constexpr const char* kFirstSetUpFlag = "firstSetUp_flag";
    // Larger images than this are dropped as they arrive.
    static constexpr size_t kMaxImageBytes = 2u << 20;
    // The advert service's lists are read up to this many banners.
    static constexpr size_t kMaxAdverts = 64;

    // Builds the view for the product and the advert ids (none: all), sends the first-install
    // report when it is due and makes the banner button.
    static Ref initWithProductId(const std::string& productId, const std::vector<std::string>& adIds);
    ~ZRAdView() override;
    const char* className() const override { return "ZRAdView"; }

    // Starts the rotation timer and asks for the banner list.
    void start();
    // Shows the next banner whose image decodes; with force, also the one shown already.
    void displayBanner(bool force);
    // Fades the banner out and stops the rotation.
    void dismiss();
    // The banner's tap: dismiss, then the click address in the browser.
    void bannerViewClick();
    void orientationChanged();

    void getScreenSize();
    // The status bar's height in portrait, its width in landscape.
    static float getStatusBarHeight();
    // Reads the list reply into the cache map and checks the cache.
    void requestRes();
    void checkRes();
    void downloadResWithAdId(const std::string& adId, const std::string& url, bool portrait);
    void resetTimer();

    // The banners of a list reply, in order (a later id replaces an earlier one in place);
    // none for a reply that is no JSON object, has a non-zero "retcode" or no "data" list.
    static std::optional<std::vector<ZRAdInfo>> adsFromReply(const std::string& body);

    const std::string& startURL() const { return startURL_; }
    const std::string& displayURL() const { return displayURL_; }
    const std::string& clickURL() const { return clickURL_; }
    const std::string& setUpURL() const { return setUpURL_; }
    int curIndex() const { return curIndex_; }
    const std::string& adId() const { return adId_; }
    bool displayed() const { return displayed_; }
    bool hasTimer() const { return timer_ != 0; }
    const std::vector<ZRAdInfo>& imageDicCaches() const { return imageDicCaches_; }
    host::ui::Button& bannerView() { return *bannerView_; }
    AdCloseButton& closeButton() { return *closeButton_; }
    host::ui::WindowOverlayView& overlay() { return *overlay_; }

    // Made by initWithProductId.
    ZRAdView();

  private:
    void formURLs(const std::vector<std::string>& adIds);
    void checkFirstSetUp();
    void createBackgroundView();
    void stopTimer();
    void placeBanner(const host::ui::Image& image, int32_t position);
    ZRAdInfo* advert(const std::string& adId);
    // A GET whose reply (success only) reaches this view while it exists.
    void get(const std::string& url, std::function<void(ZRAdView&, const std::string& body)> onReply);
    void report(const std::string& url);

    std::string productId_;
    std::vector<ZRAdInfo> imageDicCaches_; // in the list's order
    int curIndex_ = -1;
    std::string adId_;
    bool displayed_ = false;
    int timer_ = 0;
    bool orentation_v_ = true;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::string mac_, mcc_, mnc_, uuid_;
    std::shared_ptr<host::ui::Button> bannerView_;
    std::shared_ptr<AdCloseButton> closeButton_;
    std::shared_ptr<host::ui::WindowOverlayView> overlay_;
    std::string startURL_, displayURL_, clickURL_, setUpURL_;
    std::vector<int> observers_;
};
