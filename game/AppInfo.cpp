// AppInfo: the settings file read once and kept as a dictionary.
#include "game/AppInfo.h"

#include <cstdlib>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/platform/ios/CCFileUtils.h"

using namespace engine;

namespace {

const char kAppInfoFile[] = "AppInfo.plist";

// Returns a reference to the one cached dictionary, so value() can fill it and reload() can
// release and clear it.
CCDictionary*& values()
{
    static CCDictionary* dictionary = nullptr;
    return dictionary;
}

} // namespace

std::string AppInfo::value(const std::string& key)
{
    CCDictionary*& dictionary = values();
    if (!dictionary) {
        const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(kAppInfoFile);
        dictionary = CCDictionary::createOwnedWithContentsOfFile(path.c_str());
        // An empty dictionary stands in for a missing or unreadable file, so later calls do not
        // retry the read until reload().
        if (!dictionary)
            dictionary = new CCDictionary();
    }
    const CCString* text = dictionary->valueForKey(key);
    // A missing key reads as the empty text.
    return text ? text->getCString() : "";
}

double AppInfo::number(const std::string& key, double fallback, double most)
{
    const std::string text = value(key);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // The whole text must be the number: "30" gives 30, while "30s", "", "0" or "-5" give the
    // fallback, as does 5000 when most is 3600.
    return !text.empty() && *end == '\0' && number > 0 && number <= most ? number : fallback;
}

void AppInfo::reload()
{
    CCDictionary*& dictionary = values();
    if (dictionary)
        dictionary->release();
    dictionary = nullptr;
}
