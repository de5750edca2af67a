// ZRKitScreens.
#include "kits/publisher/ZRKitScreens.h"

#include "host/PlatformClasses.h"
#include "kits/publisher/DUVedoroza.h"
#include "kits/publisher/ZRBBSView.h"
#include "kits/publisher/ZRKitHooks.h"
#include "kits/publisher/ZRLoginWebView.h"
#include "kits/publisher/ZRVersionPrompt.h"

namespace {

ZRAdView::Ref& currentBanner()
{
    static ZRAdView::Ref view;
    return view;
}

} // namespace

void ZRKitScreens::install()
{
    ZRKitHooks& hooks = ZRKitHooks::shared();
    hooks.startBannerView = [](const std::string& productId) {
        dropBannerView(); // a new initialisation replaces the view of the last one
        currentBanner() = ZRAdView::initWithProductId(productId, {});
        currentBanner()->start();
    };
    hooks.showLoginWebView = [](const std::string& url, bool closeButton, const ZRDelegate::Ref& delegate) {
        ZRLoginWebView& page = ZRLoginWebView::shareInstance();
        page.showClsBtn(closeButton);
        page.showLoginViewWithUrl(url, delegate);
    };
    hooks.closeLoginWebView = [] { ZRLoginWebView::shareInstance().closeLoginView(); };
    hooks.showLoginPageMessage = [](const std::string& message) {
        ZRLoginWebView::shareInstance().showMessage(message);
    };
    hooks.redirectLoginPage = [](const std::string& query) { ZRLoginWebView::shareInstance().redirectUrl(query); };
    hooks.showCommunityPage = [](const std::string& url) { ZRBBSView::showZRBBSViewWithUrl(url); };
    hooks.appVersionUpdate = [](const std::string& version) {
        ZRVersionPrompt::appVersionUpdateWithVersionNumber(version);
    };
    // The web login page for scripts (the game's wrapper has no call that opens it).
    host::PlatformClasses::registerClassMethod("DUVedoroza", "showLoginView", "", 'v', [](const host::PlatformValues&) {
        DUVedoroza::sharedInstance().showLoginView();
        return host::PlatformValue();
    });
    // Banners belong to the screens that asked for them: a game takes them down as it leaves
    // those (the next initialisation starts them again).
    host::PlatformClasses::registerClassMethod("DUVedoroza", "hideBannerView", "", 'v',
                                               [](const host::PlatformValues&) {
                                                   dropBannerView();
                                                   return host::PlatformValue();
                                               });
}

ZRAdView* ZRKitScreens::bannerView()
{
    return currentBanner().get();
}

void ZRKitScreens::dropBannerView()
{
    if (const ZRAdView::Ref view = currentBanner()) {
        view->dismiss();
        view->removeFromSuperview(); // its overlay holds it
    }
    currentBanner().reset();
}
