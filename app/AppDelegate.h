// The game's application object. For now its launch only brings up the director with an
// empty scene at the game's frame interval.
#pragma once

#include "engine/platform/ios/CCApplication.h"

class AppDelegate : public engine::CCApplication {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool onLaunchFinished() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
};
