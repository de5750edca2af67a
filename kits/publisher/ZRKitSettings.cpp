// The publisher kit's settings, read once into a text table.
#include "kits/publisher/ZRKitSettings.h"

#include <map>
#include <mutex>

#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCPropertyList.h"
#include "kits/channel/JQKitSettings.h"

namespace {

const char kSettingsFile[] = "PublisherKit.plist";

// All access goes through the mutex, and loadLocked must be called with it held.
struct Table
{
    std::mutex mutex;
    bool loaded = false;
    std::map<std::string, std::string> values;

    void loadLocked()
    {
        if (loaded)
            return;
        // Set before reading, so a failed read leaves an empty table and the file is not tried
        // again on every lookup until reload().
        loaded = true;
        engine::PlistValue root;
        const std::string path = engine::CCFileUtils::sharedFileUtils()->fullPathForFilename(kSettingsFile);
        if (engine::CCPropertyList::readFile(path, root))
            values = JQKitSettings::readSettings(root);
    }
};

Table& table()
{
    static Table instance;
    return instance;
}

} // namespace

std::string ZRKitSettings::value(const std::string& key)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.loadLocked();
    const auto found = t.values.find(key);
    return found == t.values.end() ? std::string() : found->second;
}

std::string ZRKitSettings::host(const std::string& key, const std::string& location)
{
    std::string url = location.empty() ? std::string() : value(key + "." + location);
    if (url.empty())
        url = value(key);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    if (url.empty())
        return url;
    if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0)
        url = "https://" + url;
    return url + "/";
}

void ZRKitSettings::set(const std::string& key, const std::string& value)
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Loading first keeps a later first read from replacing values set before any lookup.
    t.loadLocked();
    t.values[key] = value;
}

void ZRKitSettings::reload()
{
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.loaded = false;
    t.values.clear();
}
