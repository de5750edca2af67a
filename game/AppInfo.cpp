// AppInfo: the settings file read once and kept as a dictionary.
#include "game/AppInfo.h"

#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/platform/ios/CCFileUtils.h"

using namespace engine;

namespace {

const char kAppInfoFile[] = "AppInfo.plist";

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
        if (!dictionary)
            dictionary = new CCDictionary();
    }
    const CCString* text = dictionary->valueForKey(key);
    return text ? text->getCString() : "";
}

void AppInfo::reload()
{
    CCDictionary*& dictionary = values();
    if (dictionary)
        dictionary->release();
    dictionary = nullptr;
}
