// ZRAdView.
#include "kits/publisher/ZRAdView.h"

#include <algorithm>
#include <climits>

#include "engine/platform/ios/CCUserDefault.h"
#include "host/Accelerometer.h"
#include "host/NotificationCenter.h"
#include "host/Timer.h"
#include "host/ui/Image.h"
#include "host/ui/OpenURL.h"
#include "host/ui/Window.h"
#include "kits/channel/JQReplyReader.h"
#include "kits/publisher/ZRDBOperation.h"
#include "kits/publisher/ZRHTTPRequest.h"
#include "kits/publisher/ZRKitSettings.h"
#include "kits/publisher/ZRUtils.h"
#include "kits/publisher/ZRWebViewController.h"

using namespace host::ui;

namespace {

// An integer field (number or numeric text) cut to 32 bits; 0 when absent or of another kind.
int32_t intValue(const rapidjson::Value& object, const char* key)
{
    // Values outside 32 bits are clamped rather than wrapped: 5000000000 becomes 2147483647.
    const long long value = JQReplyReader::integer(&object, key).value_or(0);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

bool isPortrait()
{
    // Every orientation other than the two portrait ones counts as landscape.
    const host::InterfaceOrientation o = host::statusBarOrientation();
    return o == host::InterfaceOrientation::Portrait || o == host::InterfaceOrientation::PortraitUpsideDown;
}

} // namespace

ZRAdView::ZRAdView() = default;

ZRAdView::Ref ZRAdView::initWithProductId(const std::string& productId, const std::vector<std::string>& adIds)
{
    Ref view = make<ZRAdView>();
    view->setAccessId("ZRAdView");
    // Order matters: formURLs puts the screen size, mac, area, network and uuid into startURL_, so
    // they are read first; checkFirstSetUp needs setUpURL_; createBackgroundView calls ref(), so
    // the view must already be owned, as make gives.
    view->getScreenSize();
    view->productId_ = productId;
    const std::weak_ptr<ZRAdView> weak = view;
    for (const char* name :
         {host::kDidChangeStatusBarOrientationNotification, host::kDidChangeStatusBarFrameNotification})
        view->observers_.push_back(host::NotificationCenter::addObserver(name, [weak] {
            if (const Ref strong = weak.lock())
                strong->orientationChanged();
        }));
    view->overlay_ = make<WindowOverlayView>(WindowOverlayView::Kind::Fade);
    view->overlay_->setAccessId("ZRAdView.overlay");
    view->mac_ = ZRUtils::macaddress().value_or("");
    view->mcc_ = ZRUtils::getArea();
    view->mnc_ = ZRUtils::getNetWork();
    view->uuid_ = ZRUtils::uniqueGlobalDeviceIdentifier();
    view->formURLs(adIds);
    view->checkFirstSetUp();
    view->createBackgroundView();
    return view;
}

ZRAdView::~ZRAdView()
{
    for (int token : observers_)
        host::NotificationCenter::removeObserver(token);
    stopTimer();
}

void ZRAdView::formURLs(const std::vector<std::string>& adIds)
{
    // use_device is 3 on an iPad and 2 otherwise.
    const std::string base = ZRKitSettings::host(ZRKitSettings::kAdvertServiceHost, "") + "index.php" +
                             "?pid=" + productId_ + "&use_device=" + (ZRUtils::isIPad() ? "3" : "2") +
                             "&package=" + ZRUtils::getPackageName() + "&device_num=" + uuid_ + "&mac_addr=" + mac_;
    std::string ids;
    for (const std::string& id : adIds)
        ids += (ids.empty() ? "" : ",") + id;
    startURL_ = base + "&act=client.start&area=" + mcc_ + "&network=" + mnc_ +
                "&height=" + std::to_string(screenHeight_) + "&width=" + std::to_string(screenWidth_) + "&aids=" + ids;
    displayURL_ = base + "&act=client.display";
    clickURL_ = base + "&act=client.click";
    setUpURL_ = base + "&act=client.setup";
}

void ZRAdView::checkFirstSetUp()
{
    engine::CCUserDefault* defaults = engine::CCUserDefault::sharedUserDefault();
    // The setup report goes out once per install; the flag is stored and flushed before sending,
    // so a failed report is not repeated.
    if (defaults->getBoolForKey(kFirstSetUpFlag))
        return;
    defaults->setBoolForKey(kFirstSetUpFlag, true);
    defaults->flush();
    report(setUpURL_);
}

void ZRAdView::createBackgroundView()
{
    bannerView_ = make<Button>();
    bannerView_->setAccessId("ZRAdView.banner");
    bannerView_->setClipsToBounds(true);
    // Button actions capture a weak pointer so that the view's own subviews do not keep it alive.
    const std::weak_ptr<ZRAdView> weak = std::static_pointer_cast<ZRAdView>(ref());
    bannerView_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (const Ref strong = weak.lock())
            strong->bannerViewClick();
    });
    closeButton_ = make<AdCloseButton>();
    closeButton_->setAccessId("ZRAdView.close");
    closeButton_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (const Ref strong = weak.lock())
            strong->dismiss();
    });
    bannerView_->addSubview(closeButton_);
    addSubview(bannerView_);
    // The view sits in the overlay, which goes onto a window only when displayBanner first shows a
    // banner.
    overlay_->addSubview(ref());
}

void ZRAdView::start()
{
    // The repeating timer rotates banners every kRotationSeconds, while requestRes loads the list
    // and images.
    resetTimer();
    requestRes();
}

void ZRAdView::getScreenSize()
{
    // Orientation and size are read together, and displayBanner picks images by the orientation
    // flag set here.
    orentation_v_ = isPortrait();
    const Rect screen = Window::screenBounds(); // already turned with the status bar
    screenWidth_ = static_cast<int>(screen.width());
    screenHeight_ = static_cast<int>(screen.height());
}

float ZRAdView::getStatusBarHeight()
{
    return host::statusBarThickness();
}

void ZRAdView::resetTimer()
{
    stopTimer();
    const std::weak_ptr<ZRAdView> weak = std::static_pointer_cast<ZRAdView>(ref());
    timer_ = host::Timer::schedule(
        kRotationSeconds,
        [weak] {
            if (const Ref strong = weak.lock())
                strong->displayBanner(false);
        },
        true);
}

void ZRAdView::stopTimer()
{
    if (timer_)
        host::Timer::cancel(timer_);
    // 0 means no timer; orientationChanged relies on it to tell whether rotation is running.
    timer_ = 0;
}

std::optional<std::vector<ZRAdInfo>> ZRAdView::adsFromReply(const std::string& body)
{
    const auto reply = JQReplyReader::parse(body, "publisher kit", "reply to the advert list");
    // A reply without retcode counts as 0, which is success.
    if (!reply || JQReplyReader::integer(reply.get(), "retcode").value_or(0) != 0)
        return std::nullopt;
    const rapidjson::Value* data = JQReplyReader::array(reply.get(), "data");
    if (!data)
        return std::nullopt;
    std::vector<ZRAdInfo> ads;
    for (const rapidjson::Value& entry : data->GetArray()) {
        if (!entry.IsObject())
            continue;
        ZRAdInfo info;
        info.adId = JQReplyReader::textOr(&entry, "id");
        if (info.adId.empty())
            continue;
        info.vImageUrl = JQReplyReader::textOr(&entry, "vertical_pic");
        info.hImageUrl = JQReplyReader::textOr(&entry, "horizontal_pic");
        info.lastModified = intValue(entry, "up_time");
        info.disPosition = intValue(entry, "display_position");
        // A repeated id inside one reply replaces the earlier entry in place; new ids beyond
        // kMaxAdverts are dropped, but replacements still happen when the list is full.
        auto same = std::find_if(ads.begin(), ads.end(), [&](const ZRAdInfo& a) { return a.adId == info.adId; });
        if (same != ads.end())
            *same = std::move(info);
        else if (ads.size() < kMaxAdverts)
            ads.push_back(std::move(info));
    }
    return ads;
}

void ZRAdView::requestRes()
{
    get(startURL_, [](ZRAdView& view, const std::string& body) {
        auto ads = adsFromReply(body);
        if (!ads)
            return;
        for (ZRAdInfo& info : *ads) {
            // A known advert is overwritten by the fresh entry, which carries no image bytes, so
            // checkRes loads them again; adverts missing from a later reply stay in the cache.
            if (ZRAdInfo* known = view.advert(info.adId))
                *known = std::move(info);
            else
                view.imageDicCaches_.push_back(std::move(info));
        }
        view.checkRes();
    });
}

void ZRAdView::checkRes()
{
    ZRDBOperation& db = ZRDBOperation::instance();
    for (size_t i = 0; i < imageDicCaches_.size(); ++i) {
        ZRAdInfo& info = imageDicCaches_[i];
        // A row stamped 0 is told apart from a missing row, so a banner without "up_time" is
        // still cached and shown.
        const std::optional<int32_t> stored = db.storedVersion(info.adId);
        // Same version: images come from the database and the first banner is shown if none is
        // yet; other stored version: download again and update the row; no row: insert it, then
        // download.
        if (stored == info.lastModified) {
            db.getImageDataWithZRAdinfo(info);
            if (!displayed_)
                displayBanner(false);
            continue;
        }
        // Copies are taken because the downloads find the advert again by id when they answer.
        const std::string id = info.adId, portrait = info.vImageUrl, landscape = info.hImageUrl;
        if (stored) {
            downloadResWithAdId(id, portrait, true);
            downloadResWithAdId(id, landscape, false);
            db.updateAdInfoWithAdId(id, true, info.disPosition);
            db.updateAdInfoWithAdId(id, false, info.lastModified);
        } else {
            db.insertAdInfo(info);
            downloadResWithAdId(id, portrait, true);
            downloadResWithAdId(id, landscape, false);
        }
    }
}

void ZRAdView::downloadResWithAdId(const std::string& adId, const std::string& url, bool portrait)
{
    get(url, [adId, portrait](ZRAdView& view, const std::string& bytes) {
        ZRAdInfo* info = view.advert(adId);
        // An image over kMaxImageBytes, or one for an advert no longer cached, is neither shown
        // nor stored.
        if (!info || bytes.size() > kMaxImageBytes)
            return;
        (portrait ? info->vImageData : info->hImageData) = bytes;
        if (!view.displayed_)
            view.displayBanner(false);
        ZRDBOperation::instance().updateAdInfoImageDataWithAdId(adId, portrait, bytes);
    });
}

void ZRAdView::displayBanner(bool force)
{
    const int n = static_cast<int>(imageDicCaches_.size());
    if (n == 0)
        return;
    // Starts at the advert after the current one; with one advert and curIndex_ 0, c is 0 again,
    // so a timer tick does nothing and only a forced call redisplays.
    int c = (curIndex_ + 1) % n;
    if (c == curIndex_ && !force)
        return;
    ImageRef image;
    // Visits at most n adverts, skipping those without bytes for the current orientation or whose
    // image fails to decode or has no size; unless forced, it stops on wrapping back to the
    // current one.
    for (int tries = 0; tries < n && !image; ++tries) {
        const ZRAdInfo& info = imageDicCaches_[static_cast<size_t>(c)];
        const std::string& data = orentation_v_ ? info.vImageData : info.hImageData;
        if (!data.empty()) {
            // curIndex_ and adId_ move before decoding, so an image that fails still advances the
            // position.
            curIndex_ = c;
            adId_ = info.adId;
            image = ImageStore::decode(reinterpret_cast<const uint8_t*>(data.data()), data.size());
            if (image && (image->width <= 0 || image->height <= 0))
                image.reset();
            if (image)
                break;
        }
        c = (c + 1) % n;
        if (c == curIndex_ && !force)
            break;
    }
    if (!image)
        return;
    bannerView_->setImage(image);
    // The overlay is shown and the display reported only on the first banner after creation or a
    // dismiss, not on each rotation.
    if (!displayed_) {
        displayed_ = true;
        if (View* window = ZRWebViewController::normalLevelWindow())
            overlay_->showOn(window);
        report(displayURL_ + "&ad_id=" + adId_);
    }
    placeBanner(*image, imageDicCaches_[static_cast<size_t>(curIndex_)].disPosition);
}

void ZRAdView::placeBanner(const Image& image, int32_t position)
{
    const Size size = image.size();
    // The frame is cut to the screen, but the offsets use the full image size and are clamped at
    // 0; for a 320 by 480 screen, a 300 by 50 image, a 20 status bar and bottom position, y = 480
    // - 50 - 20 = 410 and x = 10.
    const float width = std::min(size.width, static_cast<float>(screenWidth_));
    const float height = std::min(size.height, static_cast<float>(screenHeight_));
    bannerView_->setFrame(Rect(0, 0, width, height));
    const float statusBar = getStatusBarHeight();
    float y = 0;
    if (position == ZRAdInfo::kPositionBottom)
        y = screenHeight_ - size.height - statusBar;
    else if (position == ZRAdInfo::kPositionCentred)
        y = (screenHeight_ - size.height - statusBar) / 2;
    const float x = (screenWidth_ - size.width) / 2;
    setFrame(Rect(std::max(0.0f, x), std::max(0.0f, y), width, height));
}

void ZRAdView::dismiss()
{
    // Stops rotation but keeps the cache; start() runs it again.
    overlay_->dismiss(); // fades out
    displayed_ = false;
    stopTimer();
}

void ZRAdView::bannerViewClick()
{
    dismiss();
    // The click is reported by opening the click address with the advert id.
    host::ui::openURL(clickURL_ + "&ad_id=" + adId_);
}

void ZRAdView::orientationChanged()
{
    // Ignored while no timer runs, that is before start or after a dismiss.
    if (!timer_)
        return;
    displayBanner(true);
    getScreenSize();
}

ZRAdInfo* ZRAdView::advert(const std::string& adId)
{
    auto it = std::find_if(imageDicCaches_.begin(), imageDicCaches_.end(),
                           [&](const ZRAdInfo& info) { return info.adId == adId; });
    // The pointer goes into imageDicCaches_ and stops being valid when that vector grows, so
    // callers use it at once.
    return it == imageDicCaches_.end() ? nullptr : &*it;
}

void ZRAdView::report(const std::string& url)
{
    get(url, nullptr);
}

void ZRAdView::get(const std::string& url, std::function<void(ZRAdView&, const std::string& body)> onReply)
{
    const std::weak_ptr<ZRAdView> weak = std::static_pointer_cast<ZRAdView>(ref());
    // The reply reaches onReply only while the view still exists; onReply may be null, as for
    // reports, and failures are ignored.
    ZRHTTPRequest::instance()->asyRequestWithPath(
        url, "GET", std::nullopt,
        [weak, onReply](const ZRHTTPRequest::Ref&, const std::string& body) {
            const Ref view = weak.lock();
            if (view && onReply)
                onReply(*view, body);
        },
        nullptr); // failures change nothing
}
