// JQMobileProvision: the embedded provisioning profile.
#include "kits/channel/JQMobileProvision.h"

#include <mutex>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "kits/channel/JQKitFiles.h"

namespace {

// The mutex guards cached for both getMobileProvision and reload. cached holds either a parsed
// dictionary or the empty dictionary kept for a missing file; after a failed read or parse it
// stays empty, so the next call tries again.
std::mutex cacheMutex;
std::optional<engine::PlistValue> cached;

} // namespace

std::optional<engine::PlistValue> JQMobileProvision::extract(const std::string& bytes)
{
    // The envelope is binary; the property list inside is plain text, so bytes are taken as
    // they stand (one character each).
    const size_t begin = bytes.find("<plist");
    if (begin == std::string::npos) {
        engine::CCLogError("unable to find beginning of plist");
        return std::nullopt;
    }
    // The search for the closing tag starts at the opening tag, so an earlier closing tag is never
    // paired with it. The closing tag is not part of the substring taken below and is appended
    // back.
    const size_t end = bytes.find("</plist>", begin);
    if (end == std::string::npos) {
        engine::CCLogError("unable to find end of plist");
        return std::nullopt;
    }
    const std::string text = bytes.substr(begin, end - begin) + "</plist>";
    engine::PlistValue root;
    // A root that parses but is not a dictionary (an array, for example) counts as a failure as
    // well.
    if (!engine::CCPropertyList::parseXml(text.data(), text.size(), root) ||
        root.type != engine::PlistValue::Type::Dictionary) {
        engine::CCLogError("error parsing extracted plist — %s", "not a property list dictionary");
        return std::nullopt;
    }
    return root;
}

std::optional<engine::PlistValue> JQMobileProvision::getMobileProvision()
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    if (cached)
        return cached;
    const std::string path = engine::CCFileUtils::sharedFileUtils()->fullPathForFilename("embedded.mobileprovision");
    if (!JQKitFiles::exists(path)) {
        // A missing file is kept as an empty dictionary, so later calls stop looking on disk; a
        // file that exists but cannot be read is handled differently below.
        cached = engine::PlistValue::makeDictionary();
        return cached;
    }
    std::string bytes;
    // A failed read returns none and leaves cached as it is, so the next call reads again.
    if (!JQKitFiles::readText(path, bytes))
        return std::nullopt;
    cached = extract(bytes);
    return cached;
}

void JQMobileProvision::reload()
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    cached.reset();
}
