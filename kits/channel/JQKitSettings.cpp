// The channel kit's settings, read once into a text table.
#include "kits/channel/JQKitSettings.h"

#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCPropertyList.h"
#include "game/AppInfo.h"

#include <cstdlib>
#include <mutex>

namespace {

const char kSettingsFile[] = "ChannelKit.plist";
const char kChannelFile[] = "JQ_Channel.plist";
constexpr double kDefaultTimeoutSeconds = 30;

std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

struct Table
{
    bool loaded = false;
    std::map<std::string, std::string> values;
};

Table& table()
{
    static Table instance;
    return instance;
}

// loaded is set before reading, so a missing or bad file is not retried until reload(). The
// channel file's id overrides the settings file, and a channel file without that key sets it to
// empty. The app info keys override both.
void loadLocked(Table& t)
{
    if (t.loaded)
        return;
    t.loaded = true;
    engine::CCFileUtils* files = engine::CCFileUtils::sharedFileUtils();
    engine::PlistValue root;
    if (engine::CCPropertyList::readFile(files->fullPathForFilename(kSettingsFile), root))
        t.values = JQKitSettings::readSettings(root);
    engine::PlistValue channel;
    if (engine::CCPropertyList::readFile(files->fullPathForFilename(kChannelFile), channel))
        t.values[JQKitSettings::kChannelId] = JQKitSettings::readSettings(channel)[JQKitSettings::kChannelId];
    for (const char* key :
         {JQKitSettings::kBundleIdentifier, JQKitSettings::kBundleVersion, JQKitSettings::kBundleDisplayName})
        t.values[key] = AppInfo::value(key);
}

} // namespace

// Loads the table on first use under the lock. An unknown key gives empty.
std::string JQKitSettings::value(const std::string& key)
{
    std::lock_guard<std::mutex> lock(settingsMutex());
    Table& t = table();
    loadLocked(t);
    const auto found = t.values.find(key);
    return found == t.values.end() ? std::string() : found->second;
}

std::string JQKitSettings::serviceURL(const std::string& key)
{
    std::string url = value(key);
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    if (url.empty() || url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0)
        return url;
    return "https://" + url;
}

double JQKitSettings::requestTimeoutSeconds()
{
    const std::string text = value(kRequestTimeout);
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // The whole text must parse to a value in (0, 3600]. "45s", "0" or an empty value fall back to
    // 30.
    return !text.empty() && *end == '\0' && seconds > 0 && seconds <= 3600 ? seconds : kDefaultTimeoutSeconds;
}

// Loading before the write stops a later first load from replacing this value. It lasts until
// reload().
void JQKitSettings::set(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(settingsMutex());
    Table& t = table();
    loadLocked(t);
    t.values[key] = value;
}

void JQKitSettings::reload()
{
    std::lock_guard<std::mutex> lock(settingsMutex());
    // Discards set() values too; the next access reads the files again.
    table() = Table();
}

std::map<std::string, std::string> JQKitSettings::readSettings(const engine::PlistValue& root)
{
    std::map<std::string, std::string> values;
    if (root.type != engine::PlistValue::Type::Dictionary)
        return values;
    // Keeps only string and number entries, with numbers stored as their text. Other kinds are
    // dropped.
    for (const auto& entry : root.dictionary) {
        if (entry.second.type == engine::PlistValue::Type::String)
            values[entry.first] = entry.second.string;
        else if (entry.second.isNumber())
            values[entry.first] = entry.second.numberText();
    }
    return values;
}

std::map<std::string, std::string> JQKitSettings::readSettings(const unsigned char* data, size_t size)
{
    engine::PlistValue root;
    if (!engine::CCPropertyList::parse(data, size, root))
        return {};
    return readSettings(root);
}
