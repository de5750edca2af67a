// The single application object. The game's AppDelegate derives from it; constructing it
// registers it process-wide, and the shell calls run() once the GL view exists.
#pragma once
#include <string>

#include "engine/platform/ios/CCApplicationProtocol.h"

namespace engine {

class CCApplication : public CCApplicationProtocol
{
  public:
    CCApplication();
    virtual ~CCApplication();

    // Calls onLaunchFinished and, when it succeeds, starts the main loop. Returns 0.
    int run();

    static CCApplication* sharedApplication();

    virtual void setAnimationInterval(double interval);
    virtual ccLanguageType getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform();

    // The language code of a language identifier such as "zh-Hans" or "pt_BR".
    static ccLanguageType languageFromIdentifier(const std::string& identifier);
    // Whether the identifier's language code is one of those above (others read as English).
    static bool isKnownLanguage(const std::string& identifier);
    // The known language codes, space-separated, for messages.
    static std::string knownLanguageCodes();

  protected:
    static CCApplication* sm_pSharedApplication;
};

} // namespace engine
