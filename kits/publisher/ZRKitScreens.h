// The publisher kit's screens plugged into its core: the web login and community pages, the
// banner advert view started at the kit's initialisation, and the version prompt.
#pragma once

#include "kits/publisher/ZRAdView.h"

class ZRKitScreens
{
  public:
    // Fills the kit's hooks, and registers "showLoginView" and "hideBannerView" on the kit's
    // platform class.
    static void install();
    // The banner view of the last initialisation, or null.
    static ZRAdView* bannerView();
    // Stops and drops the banner view.
    static void dropBannerView();
};
