// Where the publisher kit's screens plug in: the web login page, the community page, the
// banner advert view and the version prompt are built apart from the kit's core and fill
// these hooks when they are linked in. An unset hook does nothing. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "kits/publisher/ZRDelegate.h"

struct ZRKitHooks
{
    static ZRKitHooks& shared();

    // A banner advert view for the product with no advert ids, started (at the kit's start).
    std::function<void(const std::string& productId)> startBannerView;
    // The web login page at `url`, with or without its close button, reporting to `delegate`.
    std::function<void(const std::string& url, bool closeButton, const ZRDelegate::Ref& delegate)> showLoginWebView;
    std::function<void()> closeLoginWebView;
    // The open login page shows a message, or goes on to `url` plus the given query.
    std::function<void(const std::string& message)> showLoginPageMessage;
    std::function<void(const std::string& query)> redirectLoginPage;
    // The community page at `url`.
    std::function<void(const std::string& url)> showCommunityPage;
    // The version prompt for the game's version number.
    std::function<void(const std::string& versionNumber)> appVersionUpdate;
};
