// The settings store: typed values (bool, int, float, double, string) under string keys
// that survive between runs. Values live in a property-list file in the user's
// preferences folder, rewritten atomically (mode 0600) on every change. Keys still held by
// the older "UserDefault.xml" in the caches folder move from there one at a time, when
// they are first read or written.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/ios/CCPropertyList.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace engine {

class CCUserDefault {
public:
    ~CCUserDefault();

    bool getBoolForKey(const char* pKey, bool defaultValue = false);
    int getIntegerForKey(const char* pKey, int defaultValue = 0);
    float getFloatForKey(const char* pKey, float defaultValue = 0.0f);
    double getDoubleForKey(const char* pKey, double defaultValue = 0.0);
    std::string getStringForKey(const char* pKey, const std::string& defaultValue = "");

    void setBoolForKey(const char* pKey, bool value);
    void setIntegerForKey(const char* pKey, int value);
    void setFloatForKey(const char* pKey, float value);
    void setDoubleForKey(const char* pKey, double value);
    void setStringForKey(const char* pKey, const std::string& value);

    // Writes the changes made since the last write out now, atomically (temporary file and
    // rename); nothing when there are none. Also done on entering the background, at exit
    // and when the store is purged.
    void flush();
    // flush of the shared store when there is one.
    static void flushShared();

    static CCUserDefault* sharedUserDefault();
    static void purgeSharedUserDefault();
    // The legacy file's path.
    static const std::string& getXMLFilePath();
    // The settings file's path.
    static std::string getSettingsFilePath();

private:
    CCUserDefault();

    static void initLegacyFilePath();
    static bool legacyFileExists();
    static tinyxml2::XMLElement* findLegacyNode(const char* key, std::unique_ptr<tinyxml2::XMLDocument>& document);
    static void deleteLegacyNode(std::unique_ptr<tinyxml2::XMLDocument>& document, tinyxml2::XMLElement* element);
    // Moves a key out of the legacy file; true with its text when it held a value.
    static bool takeLegacyValue(const char* key, std::string& text);

    const PlistValue* storedValue(const char* key) const;
    void store(const char* key, PlistValue value);

    PlistValue m_values;  // a dictionary, one entry per key
    std::string m_path;
    bool m_changed = false;  // m_values differs from the file
};

}  // namespace engine
