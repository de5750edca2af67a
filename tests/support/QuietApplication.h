// An application object that does nothing at launch or on the way to and from the
// background: the director paces its frames through the application, so tests that run
// frames need one to exist.
#pragma once

#include "engine/platform/ios/CCApplication.h"

namespace testsupport {

class QuietApplication : public engine::CCApplication
{
  public:
    bool onLaunchFinished() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

} // namespace testsupport
