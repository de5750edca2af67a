/*
 * Keeps one shared reader that turns layout files into widget trees. widgetFromJsonFile reads a
 * file, parses it once into a per-name document cache and loads the sprite sheets the document
 * lists. It then hands the cached document to the 0300 properties reader, which builds a new tree
 * on each call. The directory of the file being read goes into m_fileDirectory before parsing,
 * because both the sheet paths and the properties reader use it. getVersionInteger folds a dotted
 * version text into one clamped number.
 */
#include "extensions/gui/GUIReader.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/gui/CCData.h"
#include "extensions/gui/JsonDictionaryHelper.h"
#include "extensions/gui/UIWidget.h"
#include "extensions/gui/WidgetPropertiesReader.h"

namespace engine {
namespace extension {

namespace {
GUIReader* s_sharedReader = nullptr;

// The leading decimal digits of a text, kept below a bound so the version sum cannot overflow.
long long leadingNumber(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Clamping at each step keeps the value at most INT_MAX * 10 + 9 before the min, which
        // fits in a long long.
        value = std::min(value * 10 + (c - '0'), static_cast<long long>(INT_MAX));
    }
    return value;
}
} // namespace

// Made without the autorelease pool: the application also makes a reader at exit.
GUIReader::GUIReader() : m_fileDesignSizes(new CCDictionary()), m_propertiesReader(new WidgetPropertiesReader0300()) {}

GUIReader::~GUIReader()
{
    m_fileDesignSizes->release();
}

GUIReader* GUIReader::shareReader()
{
    if (!s_sharedReader)
        s_sharedReader = new GUIReader();
    return s_sharedReader;
}

void GUIReader::purgeGUIReader()
{
    // A script may still hold the reader: give up the shared reference instead of deleting it.
    if (s_sharedReader)
        s_sharedReader->release();
    // The pointer is cleared so that the next shareReader makes a new reader.
    s_sharedReader = nullptr;
}

int GUIReader::getVersionInteger(const char* text) const
{
    if (!text || std::strlen(text) < 7)
        return 0;
    std::string rest = text;
    long long parts[4] = {};
    for (int i = 0; i < 3; ++i) {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            parts[i] = leadingNumber(rest);
            if (!rest.empty())
                rest.pop_back();
        } else {
            parts[i] = leadingNumber(rest.substr(0, dot));
            rest = rest.substr(dot + 1);
        }
    }
    parts[3] = leadingNumber(rest.substr(0, rest.find('.')));
    const long long sum = parts[0] * 1000 + parts[1] * 100 + parts[2] * 10 + parts[3];
    return static_cast<int>(std::min(sum, static_cast<long long>(INT_MAX)));
}

UIWidget* GUIReader::widgetFromJsonFile(const char* fileName)
{
    if (!fileName)
        return nullptr;
    // operator[] inserts an empty entry. A failed read leaves it null, so a later call reads the
    // file again.
    std::unique_ptr<rapidjson::Document>& entry = m_documentCache[fileName];
    const char* slash = std::strrchr(fileName, '/');
    // Keeps the directory with its trailing slash, so "ui/main.json" gives "ui/" and a bare name
    // gives an empty one.
    m_fileDirectory = slash ? std::string(fileName, static_cast<size_t>(slash - fileName + 1)) : std::string();
    if (!entry) {
        unsigned long size = 0;
        unsigned char* bytes = CCFileUtils::sharedFileUtils()->readFileData(fileName, "r", &size);
        if (!bytes || size == 0) {
            delete[] bytes;
            std::fprintf(stderr, "read json file[%s] error!\n", fileName);
            return nullptr;
        }
        // A failed parse still leaves a document in the cache, so the file is not read again.
        parseDocument(fileName, bytes, size, entry);
        delete[] bytes;
    }
    return m_propertiesReader->createWidgetFromDocument(*entry, m_fileDirectory, fileName);
}

void GUIReader::parseDocument(const char* fileName, const unsigned char* bytes, unsigned long size,
                              std::unique_ptr<rapidjson::Document>& entry)
{
    CCData* data = new CCData(bytes, static_cast<uint32_t>(size));
    // The bytes are copied into text before the data object is released.
    const std::string text(reinterpret_cast<const char*>(data->bytes()), data->byteCount());
    data->release();
    entry.reset(new rapidjson::Document());
    std::string error;
    if (!parseJsonDocument(*entry, text.data(), text.size(), error)) {
        CCLogError("layout file %s: %s", fileName, error.c_str());
        return;
    }
    const JsonDictionaryHelper& json = *JsonDictionaryHelper::instance();
    // A missing "textures" array counts as zero sheets.
    const int textures = json.arraySize(*entry, "textures", 0);
    for (int i = 0; i < textures; ++i) {
        std::string sheet;
        if (layoutFilePath(m_fileDirectory, fileName, json.objectAt(*entry, "textures", i), sheet))
            CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(sheet.c_str());
    }
}

} // namespace extension
} // namespace engine
