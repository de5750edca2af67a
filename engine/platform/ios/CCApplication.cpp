// The single application object: registration, run, and the language and platform queries.
#include "engine/platform/ios/CCApplication.h"

#include <cstdio>
#include <cstdlib>

#include "engine/platform/ios/CCDirectorCaller.h"
#include "host/Device.h"
#include "host/Locale.h"

namespace engine {

namespace {
// Stops the process on a programming error of the shell, naming the failed condition.
void requireShell(bool condition, const char* text, int line)
{
    // Shell checks stay on in every build: a failed one prints its condition and aborts instead of
    // carrying on in a bad state.
    if (condition)
        return;
    std::fprintf(stderr, "Assert failed: %s (engine/platform/ios/CCApplication:%d)\n", text, line);
    std::abort();
}
} // namespace

// Set by the constructor and cleared by the destructor, so at most one application object exists
// at a time.
CCApplication* CCApplication::sm_pSharedApplication = nullptr;

CCApplication::CCApplication()
{
    // Making a second application while one exists aborts the process.
    requireShell(!sm_pSharedApplication, "! sm_pSharedApplication", 38);
    sm_pSharedApplication = this;
}

CCApplication::~CCApplication()
{
    requireShell(this == sm_pSharedApplication, "this == sm_pSharedApplication", 44);
    sm_pSharedApplication = nullptr;
}

int CCApplication::run()
{
    // The director caller's main loop starts only when onLaunchFinished returns true. Either way
    // this returns 0, so a failed launch does not change the result; the caller's run loop then
    // does the actual looping.
    if (onLaunchFinished())
        CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

CCApplication* CCApplication::sharedApplication()
{
    requireShell(sm_pSharedApplication != nullptr, "sm_pSharedApplication", 68);
    return sm_pSharedApplication;
}

void CCApplication::setAnimationInterval(double interval)
{
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

namespace {
struct LanguageCode
{
    const char* code;
    ccLanguageType language;
};

// Knowing a language and listing the known codes both read this table, in this order.
const LanguageCode kLanguageCodes[] = {
    {"zh", kLanguageChinese},  {"en", kLanguageEnglish},   {"fr", kLanguageFrench},     {"it", kLanguageItalian},
    {"de", kLanguageGerman},   {"es", kLanguageSpanish},   {"ru", kLanguageRussian},    {"ko", kLanguageKorean},
    {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
};

// The entry of the identifier's language code (the first component, "zh" of "zh-Hans").
const LanguageCode* findLanguage(const std::string& identifier)
{
    // The code ends at the first '-', '_' or '@', or is the whole identifier when there is none:
    // "zh-Hans" gives "zh", and "en_GB" gives "en". The match is case-sensitive, so "EN" and ""
    // match no entry.
    const std::string code = identifier.substr(0, identifier.find_first_of("-_@"));
    for (const auto& entry : kLanguageCodes) {
        if (code == entry.code)
            return &entry;
    }
    return nullptr;
}
} // namespace

ccLanguageType CCApplication::languageFromIdentifier(const std::string& identifier)
{
    const LanguageCode* entry = findLanguage(identifier);
    // An identifier whose code is not in the table counts as English.
    return entry ? entry->language : kLanguageEnglish;
}

bool CCApplication::isKnownLanguage(const std::string& identifier)
{
    return findLanguage(identifier) != nullptr;
}

std::string CCApplication::knownLanguageCodes()
{
    std::string codes;
    // The codes are joined by single spaces, with none at either end: "zh en fr ...".
    for (const auto& entry : kLanguageCodes)
        codes += (codes.empty() ? "" : " ") + std::string(entry.code);
    return codes;
}

ccLanguageType CCApplication::getCurrentLanguage()
{
    // Only the first preferred language is looked at.
    return languageFromIdentifier(host::Locale::preferredLanguages().front());
}

TargetPlatform CCApplication::getTargetPlatform()
{
    // The Pad idiom counts as iPad and every other idiom as iPhone.
    return host::Device::current().idiom == host::Idiom::Pad ? kTargetIpad : kTargetIphone;
}

} // namespace engine
