// Settings store over an atomically written property-list file, with the one-key-at-a-time
// migration of the legacy "UserDefault.xml". Values live in memory; the file is rewritten
// only when changes are flushed, so a script may save every frame.
#include "engine/platform/ios/CCUserDefault.h"

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCAtomicFile.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCFileUtilsIOS.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>
#include <unistd.h>

namespace engine {

namespace {

// Owner read and write only, used for both the settings file and the rewritten legacy XML file.
const unsigned int kPrivateFileMode = 0600;

// Created on first use by sharedUserDefault and destroyed by purgeSharedUserDefault, whose delete
// flushes unsaved changes through the destructor.
CCUserDefault* s_sharedUserDefault = nullptr;
// Computed once and then returned by reference from getXMLFilePath until a purge clears the flag.
std::string s_legacyFilePath;
bool s_legacyPathComputed = false;

// Text read as a boolean the way the platform's string class does: optional blanks, sign
// and zeros, then Y, y, T, t or a digit 1 to 9.
bool textBoolValue(const std::string& text)
{
    // Worked cases: " +007" skips the blank, the sign and the two zeros and stops on 7, so it is
    // true; "000" and "" run off the end and are false; "no" stops on n and is false.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    return i < text.size() && std::strchr("YyTt123456789", text[i]) != nullptr && text[i] != '\0';
}

// Converts any scalar to a double. Strings go through atof, so "2.5x" gives 2.5 and "abc" gives 0.
// Arrays, dictionaries and Other give 0.
double numberOf(const PlistValue& value)
{
    switch (value.type) {
    case PlistValue::Type::Integer:
        return double(value.integer);
    case PlistValue::Type::Real:
        return value.real;
    case PlistValue::Type::Boolean:
        return value.boolean ? 1 : 0;
    case PlistValue::Type::String:
        return std::atof(value.string.c_str());
    default:
        return 0;
    }
}

// Integers and strings skip the double path; any other number is clamped to the int range, so a
// Real of 3e10 gives INT_MAX, and truncated toward zero, so -2.7 gives -2.
int intOf(const PlistValue& value)
{
    if (value.type == PlistValue::Type::Integer)
        return int(value.integer);
    if (value.type == PlistValue::Type::String)
        return std::atoi(value.string.c_str());
    double d = numberOf(value);
    if (std::isnan(d))
        return 0;
    return d >= double(INT_MAX) ? INT_MAX : d <= double(INT_MIN) ? INT_MIN : int(d);
}

} // namespace

CCUserDefault* CCUserDefault::sharedUserDefault()
{
    if (!s_sharedUserDefault) {
        // The legacy path is fixed before the store exists, so every later migration lookup uses
        // the same folder.
        initLegacyFilePath();
        s_sharedUserDefault = new CCUserDefault();
    }
    return s_sharedUserDefault;
}

void CCUserDefault::purgeSharedUserDefault()
{
    delete s_sharedUserDefault;
    s_sharedUserDefault = nullptr;
    s_legacyPathComputed = false; // the next store follows the user folders of its time
}

const std::string& CCUserDefault::getXMLFilePath()
{
    initLegacyFilePath();
    return s_legacyFilePath;
}

std::string CCUserDefault::getSettingsFilePath()
{
    return CCFileUtilsIOS::preferencesDirectory() + "settings.plist";
}

// A missing file leaves the store empty without a log. An unreadable file or a non-dictionary root
// also leaves it empty, and the first flush after a change writes the in-memory values over that
// file.
CCUserDefault::CCUserDefault() : m_values(PlistValue::makeDictionary()), m_path(getSettingsFilePath())
{
    PlistValue loaded;
    if (::access(m_path.c_str(), F_OK) != 0)
        return;
    if (CCPropertyList::readFile(m_path, loaded) && loaded.type == PlistValue::Type::Dictionary)
        m_values = std::move(loaded);
    else
        CCLogError("CCUserDefault: settings file %s is unreadable, starting empty", m_path.c_str());
}

CCUserDefault::~CCUserDefault()
{
    flush();
}

void CCUserDefault::initLegacyFilePath()
{
    if (s_legacyPathComputed)
        return;
    s_legacyFilePath = CCFileUtilsIOS::cachesDirectory() + "UserDefault.xml";
    s_legacyPathComputed = true;
}

bool CCUserDefault::legacyFileExists()
{
    // Opening for reading is used only as an existence test, and the handle is closed at once.
    FILE* file = std::fopen(getXMLFilePath().c_str(), "r");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

// The document is handed back to the caller because the returned element lives inside it and stays
// valid only while the document does. The first element whose name equals key wins.
tinyxml2::XMLElement* CCUserDefault::findLegacyNode(const char* key, std::unique_ptr<tinyxml2::XMLDocument>& document)
{
    if (!key || !legacyFileExists())
        return nullptr;
    // Whitespace is preserved so that text values come back exactly as they were saved.
    document.reset(new tinyxml2::XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE));
    unsigned long size = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->readFileData(getXMLFilePath().c_str(), "rb", &size);
    if (!data) {
        CCLogError("can not read xml file");
        return nullptr;
    }
    document->Parse(reinterpret_cast<const char*>(data), size);
    delete[] data;
    tinyxml2::XMLElement* root = document->RootElement();
    if (!root) {
        CCLogError("read root node error");
        return nullptr;
    }
    tinyxml2::XMLElement* element = root->FirstChildElement();
    // A root with no child elements means nothing is left to migrate, so the legacy file is
    // removed and later lookups stop at the existence check.
    if (!element) {
        std::remove(getXMLFilePath().c_str());
        return nullptr;
    }
    for (; element; element = element->NextSiblingElement()) {
        if (std::strcmp(element->Name(), key) == 0)
            return element;
    }
    return nullptr;
}

void CCUserDefault::deleteLegacyNode(std::unique_ptr<tinyxml2::XMLDocument>& document, tinyxml2::XMLElement* element)
{
    if (!element || !document)
        return;
    // The remaining tree is printed and written back, so the legacy file shrinks by one key per
    // migration.
    element->Parent()->DeleteChild(element);
    tinyxml2::XMLPrinter printer;
    document->Print(&printer);
    // CStrSize counts the terminating null, so printed text "<a/>" has a size of 5 and is written
    // as 4 bytes.
    size_t length = printer.CStrSize() > 0 ? size_t(printer.CStrSize() - 1) : 0;
    if (!ccWriteFileAtomically(getXMLFilePath(), printer.CStr(), length, kPrivateFileMode))
        CCLogError("CCUserDefault: cannot rewrite %s", getXMLFilePath().c_str());
    document.reset();
}

bool CCUserDefault::takeLegacyValue(const char* key, std::string& text)
{
    std::unique_ptr<tinyxml2::XMLDocument> document;
    tinyxml2::XMLElement* element = findLegacyNode(key, document);
    // An element with no child node, such as an empty element, counts as not found. It is still
    // deleted below, so the key is dropped rather than migrated.
    bool found = element && element->FirstChild();
    if (found)
        text = element->FirstChild()->Value() ? element->FirstChild()->Value() : "";
    // Does nothing when no element matched, so the legacy file is rewritten only when a key was
    // actually taken out of it.
    deleteLegacyNode(document, element);
    return found;
}

const PlistValue* CCUserDefault::storedValue(const char* key) const
{
    return key ? m_values.find(key) : nullptr;
}

// Any legacy entry for the key is removed first, so an older value cannot reappear through a later
// getter.
void CCUserDefault::store(const char* key, PlistValue value)
{
    if (!key)
        return;
    std::string legacyText;
    // A newer value replaces the legacy one, which is gone from its file from here on.
    const bool replacedLegacy = takeLegacyValue(key, legacyText);
    // Replacing in place keeps the key's position, and new keys are appended, so the file keeps
    // insertion order.
    for (auto& entry : m_values.dictionary) {
        if (entry.first == key) {
            entry.second = std::move(value);
            m_changed = true;
            // The legacy file has already lost this key, so the new value is written now rather
            // than left only in memory.
            if (replacedLegacy)
                flush();
            return;
        }
    }
    m_values.dictionary.emplace_back(key, std::move(value));
    m_changed = true;
    if (replacedLegacy)
        flush();
}

void CCUserDefault::flush()
{
    if (!m_changed)
        return;
    // m_changed stays set when the write fails, so the next flush tries again.
    if (CCPropertyList::writeFile(m_path, m_values, kPrivateFileMode))
        m_changed = false;
    else
        CCLogError("CCUserDefault: cannot write settings file %s", m_path.c_str());
}

void CCUserDefault::flushShared()
{
    if (s_sharedUserDefault)
        s_sharedUserDefault->flush();
}

bool CCUserDefault::getBoolForKey(const char* pKey, bool defaultValue)
{
    std::string legacy;
    if (takeLegacyValue(pKey, legacy)) {
        // Only the exact text "true" becomes true; "TRUE" or "1" from the legacy file become
        // false.
        bool value = legacy == "true";
        setBoolForKey(pKey, value);
        flush(); // the value has left the legacy file
        return value;
    }
    const PlistValue* stored = storedValue(pKey);
    // Arrays, dictionaries and Other values give the default, as does a missing key.
    if (!stored || !(stored->isNumber() || stored->type == PlistValue::Type::String))
        return defaultValue;
    // Stored strings use the platform-style reading, so "yes" is true. Numbers are true when
    // nonzero, so a Real of 0.5 is true.
    return stored->type == PlistValue::Type::String ? textBoolValue(stored->string) : numberOf(*stored) != 0;
}

int CCUserDefault::getIntegerForKey(const char* pKey, int defaultValue)
{
    std::string legacy;
    if (takeLegacyValue(pKey, legacy)) {
        int value = std::atoi(legacy.c_str());
        setIntegerForKey(pKey, value);
        flush(); // the value has left the legacy file
        return value;
    }
    const PlistValue* stored = storedValue(pKey);
    if (!stored || !(stored->isNumber() || stored->type == PlistValue::Type::String))
        return defaultValue;
    return intOf(*stored);
}

float CCUserDefault::getFloatForKey(const char* pKey, float defaultValue)
{
    std::string legacy;
    if (takeLegacyValue(pKey, legacy)) {
        // Legacy text is parsed as a double and then narrowed, so digits beyond float precision
        // are lost before the value is stored.
        float value = float(std::atof(legacy.c_str()));
        setFloatForKey(pKey, value);
        flush(); // the value has left the legacy file
        return value;
    }
    const PlistValue* stored = storedValue(pKey);
    if (!stored || !(stored->isNumber() || stored->type == PlistValue::Type::String))
        return defaultValue;
    return float(numberOf(*stored));
}

double CCUserDefault::getDoubleForKey(const char* pKey, double defaultValue)
{
    std::string legacy;
    if (takeLegacyValue(pKey, legacy)) {
        double value = std::atof(legacy.c_str());
        setDoubleForKey(pKey, value);
        flush(); // the value has left the legacy file
        return value;
    }
    const PlistValue* stored = storedValue(pKey);
    if (!stored || !(stored->isNumber() || stored->type == PlistValue::Type::String))
        return defaultValue;
    return numberOf(*stored);
}

std::string CCUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue)
{
    std::string legacy;
    if (takeLegacyValue(pKey, legacy)) {
        setStringForKey(pKey, legacy);
        flush(); // the value has left the legacy file
        return legacy;
    }
    const PlistValue* stored = storedValue(pKey);
    if (!stored)
        return defaultValue;
    if (stored->type == PlistValue::Type::String)
        return stored->string;
    // Numbers come back as text through numberText, so a Boolean true reads as "1" and an Integer
    // 42 reads as "42".
    return stored->isNumber() ? stored->numberText() : defaultValue;
}

void CCUserDefault::setBoolForKey(const char* pKey, bool value)
{
    store(pKey, PlistValue::makeBoolean(value));
}

void CCUserDefault::setIntegerForKey(const char* pKey, int value)
{
    store(pKey, PlistValue::makeInteger(value));
}

void CCUserDefault::setFloatForKey(const char* pKey, float value)
{
    // The float is widened and stored as a Real. Because numberText prints the shortest text that
    // reads back to that double, 0.1f later reads as the string "0.10000000149011612".
    store(pKey, PlistValue::makeReal(value));
}

void CCUserDefault::setDoubleForKey(const char* pKey, double value)
{
    store(pKey, PlistValue::makeReal(value));
}

void CCUserDefault::setStringForKey(const char* pKey, const std::string& value)
{
    store(pKey, PlistValue::makeString(value));
}

} // namespace engine
