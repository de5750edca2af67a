// Linux platform part of the file utilities: bundle folder and file-system tests, the game's
// per-user folders, and property-list conversion between files and engine containers.
#include "engine/platform/ios/CCFileUtilsIOS.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/platform/ios/CCPropertyList.h"
#include "engine/platform/ios/UserFolders.h"

#include <sys/stat.h>

namespace engine {

namespace {

bool pathExists(const std::string& path)
{
    struct stat info
    {
    };
    // An empty path is false without a stat call. Anything stat can reach counts as existing,
    // directories included.
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

// A new engine object (one reference, owned by the caller) for a property-list value, or
// null for the kinds the engine drops (data, dates).
CCObject* toEngineObject(const PlistValue& value)
{
    switch (value.type) {
    case PlistValue::Type::Dictionary: {
        auto* dict = new CCDictionary();
        for (const auto& entry : value.dictionary) {
            if (entry.first.empty())
                continue; // engine dictionaries have no empty keys
            // Values of dropped kinds leave no entry, so a key whose value is data or a date is
            // missing from the result.
            if (CCObject* object = toEngineObject(entry.second)) {
                dict->setObject(object, entry.first);
                object->release();
            }
        }
        return dict;
    }
    case PlistValue::Type::Array: {
        auto* array = new CCArray();
        for (const auto& item : value.array) {
            if (CCObject* object = toEngineObject(item)) {
                array->addObject(object);
                object->release();
            }
        }
        return array;
    }
    case PlistValue::Type::String:
        return new CCString(value.string);
    case PlistValue::Type::Integer:
    // Numbers and booleans become text: 3 gives "3", 0.5 gives "0.5" and true gives "1". Written
    // back, they are stored as strings.
    case PlistValue::Type::Real:
    case PlistValue::Type::Boolean:
        return new CCString(value.numberText());
    case PlistValue::Type::Other:
        break;
    }
    return nullptr;
}

// The property-list value of an engine object; Other (left out by the writer) for
// anything but dictionaries, arrays and strings.
PlistValue toPlistValue(CCObject* object)
{
    // Keys come from getStrKey. An entry whose value converts to Other is left out together with
    // its key.
    if (auto* dict = dynamic_cast<CCDictionary*>(object)) {
        PlistValue out = PlistValue::makeDictionary();
        CCDICT_FOREACH(dict, entry)
        {
            PlistValue converted = toPlistValue(entry->getObject());
            if (converted.type != PlistValue::Type::Other)
                out.dictionary.emplace_back(entry->getStrKey(), std::move(converted));
        }
        return out;
    }
    if (auto* array = dynamic_cast<CCArray*>(object)) {
        PlistValue out = PlistValue::makeArray();
        CCObject* item = nullptr;
        CCARRAY_FOREACH(array, item)
        {
            PlistValue converted = toPlistValue(item);
            if (converted.type != PlistValue::Type::Other)
                out.array.push_back(std::move(converted));
        }
        return out;
    }
    if (auto* text = dynamic_cast<CCString*>(object))
        return PlistValue::makeString(text->getString());
    return PlistValue();
}

bool readPropertyList(const std::string& filename, PlistValue& root)
{
    // The name is resolved through the shared instance's search paths and lookup dictionary,
    // whatever object is called.
    std::string full = CCFileUtils::sharedFileUtils()->fullPathForFilename(filename.c_str());
    return CCPropertyList::readFile(full, root);
}

} // namespace

std::string CCFileUtilsIOS::documentsDirectory()
{
    return UserFolders::folder(UserFolders::Kind::Documents);
}

std::string CCFileUtilsIOS::libraryDirectory()
{
    return UserFolders::folder(UserFolders::Kind::Library);
}

std::string CCFileUtilsIOS::cachesDirectory()
{
    return UserFolders::folder(UserFolders::Kind::Caches);
}

std::string CCFileUtilsIOS::preferencesDirectory()
{
    return UserFolders::folder(UserFolders::Kind::Preferences);
}

CCFileUtilsIOS::~CCFileUtilsIOS() = default;

std::string CCFileUtilsIOS::getWritablePath()
{
    return documentsDirectory();
}

bool CCFileUtilsIOS::fileExists(const std::string& strFilePath)
{
    if (strFilePath.empty())
        return false;
    if (strFilePath[0] == '/')
        return pathExists(strFilePath);
    // A relative path is tested below the bundle root, not the working directory.
    return pathExists(getBundleRoot() + "/" + strFilePath);
}

bool CCFileUtilsIOS::pathIsAbsolute(const std::string& strPath)
{
    // A name starting with '~' counts as absolute, although nothing here expands it, so it reaches
    // the file system unchanged.
    return !strPath.empty() && (strPath[0] == '/' || strPath[0] == '~');
}

std::string CCFileUtilsIOS::existingPathInDirectory(const std::string& directory, const std::string& filename)
{
    // A relative directory, including the empty one from the default search path, is joined below
    // the bundle root: "ui/hd/" with "b.png" gives root + "/ui/hd/b.png".
    std::string path = (directory.empty() || directory[0] != '/') ? getBundleRoot() + "/" + directory + filename
                                                                  : directory + filename;
    return pathExists(path) ? path : std::string();
}

CCDictionary* CCFileUtilsIOS::dictionaryFromPropertyListFile(const std::string& filename)
{
    PlistValue root;
    // Returns null for a missing or unreadable file, or for a root that is not a dictionary.
    if (!readPropertyList(filename, root) || root.type != PlistValue::Type::Dictionary)
        return nullptr;
    return static_cast<CCDictionary*>(toEngineObject(root));
}

bool CCFileUtilsIOS::writePropertyListFile(CCDictionary* dict, const std::string& fullPath)
{
    // A null dictionary is written as an empty dict instead of failing.
    PlistValue root = dict ? toPlistValue(dict) : PlistValue::makeDictionary();
    return CCPropertyList::writeFile(fullPath, root);
}

CCArray* CCFileUtilsIOS::arrayFromPropertyListFile(const std::string& filename)
{
    PlistValue root;
    if (!readPropertyList(filename, root) || root.type != PlistValue::Type::Array)
        root = PlistValue::makeArray();
    return static_cast<CCArray*>(toEngineObject(root));
}

} // namespace engine
