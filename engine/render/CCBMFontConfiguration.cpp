// Bitmap-font description parsing and the shared configuration cache.
#include "engine/render/CCBMFontConfiguration.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ccResourceName.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

namespace {

// Lazily created by fntConfigurationForFile and keyed by the exact file-name string.
// purgeFntConfigurations releases it and sets it back to null, so the next lookup builds a new
// dictionary.
CCDictionary* s_configurations = nullptr;

// Largest glyph rectangle coordinate accepted; page images are far smaller.
constexpr float kMaxGlyphCoordinate = 65536.0f;
// Glyph ids and both kerning ids are capped here, so each fits in 16 bits of the kerning key.
constexpr long kMaxCharID = 0xFFFF; // character codes are UTF-16 code units

// The value after the first occurrence of key, up to the next space or the line's end.
bool valueOf(const std::string& line, const char* key, std::string* value)
{
    // This is a plain substring search, so the key matches anywhere in the line and key order does
    // not matter. For example, "char id=65 x=3" with key "x=" yields "3", and with key "id="
    // yields "65".
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    const size_t start = at + std::char_traits<char>::length(key);
    // With no later space the value runs to the end of the line, including any trailing '\r'. The
    // parsers tolerate that character.
    const size_t end = line.find(' ', start);
    *value = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

// Leading decimal integer of text within [min, max]; trailing characters (a carriage
// return, say) are ignored.
bool parseInt(const char* text, long min, long max, long* out, const char** rest = nullptr)
{
    char* end = nullptr;
    // strtol sets errno only on overflow, so it is cleared first to tell a clamped LONG_MAX from a
    // real one.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // end == text means no digits were read. Leading whitespace is skipped by strtol, so " 5"
    // gives 5. On failure *out and *rest are left untouched.
    if (end == text || errno == ERANGE || value < min || value > max)
        return false;
    *out = value;
    // rest lets a caller continue past the number. With "12,3", value is 12 and rest points at
    // ",".
    if (rest)
        *rest = end;
    return true;
}

bool intValue(const std::string& line, const char* key, long min, long max, long* out)
{
    std::string value;
    // A missing key and a bad number both give false and leave out unchanged.
    return valueOf(line, key, &value) && parseInt(value.c_str(), min, max, out);
}

bool coordinateValue(const std::string& line, const char* key, float* out)
{
    std::string value;
    if (!valueOf(line, key, &value))
        return false;
    char* end = nullptr;
    const float parsed = std::strtof(value.c_str(), &end);
    // NaN, infinity, negative values and values above 65536 are all refused. Trailing text is
    // ignored, so "12px" gives 12.
    if (end == value.c_str() || !std::isfinite(parsed) || parsed < 0.0f || parsed > kMaxGlyphCoordinate)
        return false;
    *out = parsed;
    return true;
}

bool startsWith(const std::string& line, const char* prefix)
{
    // compare clamps to the line's length, so a line shorter than the prefix never matches.
    return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* fntFile)
{
    // On failure, release drops the only reference. On success, autorelease hands the caller an
    // object it must retain to keep.
    auto* configuration = new CCBMFontConfiguration();
    if (!configuration->initWithFNTfile(fntFile)) {
        configuration->release();
        return nullptr;
    }
    configuration->autorelease();
    return configuration;
}

bool CCBMFontConfiguration::initWithFNTfile(const char* fntFile)
{
    // If the file cannot be read, the previous character set stays in place.
    std::set<unsigned int>* characters = parseFntFile(fntFile);
    if (!characters)
        return false;
    delete m_pCharacterSet;
    m_pCharacterSet = characters;
    return true;
}

CCBMFontConfiguration::~CCBMFontConfiguration()
{
    purgeTables();
    m_sAtlasName.clear();
    delete m_pCharacterSet;
}

void CCBMFontConfiguration::purgeTables()
{
    // HASH_ITER keeps the next pointer so the current element can be unlinked and freed. Each
    // element is freed with free() to match the calloc in the parsers, and the head pointers end
    // up null.
    tCCFontDefHashElement *glyph, *nextGlyph;
    HASH_ITER(hh, m_pFontDefDictionary, glyph, nextGlyph)
    {
        HASH_DEL(m_pFontDefDictionary, glyph);
        free(glyph);
    }
    tCCKerningHashElement *kerning, *nextKerning;
    HASH_ITER(hh, m_pKerningDictionary, kerning, nextKerning)
    {
        HASH_DEL(m_pKerningDictionary, kerning);
        free(kerning);
    }
}

std::set<unsigned int>* CCBMFontConfiguration::parseFntFile(const char* fntFile)
{
    if (!fntFile)
        return nullptr;
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    CCString* contents = CCString::createWithContentsOfFile(fullPath.c_str());
    if (!contents) {
        CCLogError("Bitmap font: cannot read the description file '%s'", fntFile);
        return nullptr;
    }
    // The copy uses the string's length, so the whole buffer is parsed even past an embedded NUL.
    return parseFntContents(std::string(contents->getCString(), contents->length()), fntFile);
}

std::set<unsigned int>* CCBMFontConfiguration::parseFntContents(const std::string& contents, const char* fntFile)
{
    auto* characters = new std::set<unsigned int>();
    size_t start = 0;
    // Using <= makes a final line without '\n' get parsed. For "a\nb" (size 3) the lines are "a",
    // then "b" with start 4, and the loop stops. For "a\n" an empty line follows, which matches no
    // prefix.
    while (start <= contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos)
            end = contents.size();
        const std::string line = contents.substr(start, end - start);
        start = end + 1;

        // Each prefix fixes the first key of its line. "chars c" must be tested before "char",
        // which it also matches.
        if (startsWith(line, "info face"))
            parseInfoLine(line);
        else if (startsWith(line, "common lineHeight"))
            parseCommonLine(line);
        else if (startsWith(line, "page id"))
            parsePageLine(line, fntFile);
        else if (startsWith(line, "chars c"))
            continue; // the character count: the char lines themselves are counted
        else if (startsWith(line, "char"))
            parseCharLine(line, characters);
        else if (startsWith(line, "kerning first"))
            parseKerningLine(line);
    }
    // The caller owns the returned set; initWithFNTfile stores it in m_pCharacterSet.
    return characters;
}

void CCBMFontConfiguration::parseInfoLine(const std::string& line)
{
    std::string value;
    if (!valueOf(line, "padding=", &value))
        return;
    // Top, right, bottom, left, separated by commas; all four or none.
    long numbers[4];
    // For example, "padding=1,2,3,4" sets top 1, right 2, bottom 3 and left 4. "1,2,3" fails at
    // the fourth step because the cursor is at '\0', not ',', so the padding keeps its old values.
    const char* cursor = value.c_str();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*cursor != ',')
                return;
            ++cursor;
        }
        if (!parseInt(cursor, INT_MIN, INT_MAX, &numbers[i], &cursor))
            return;
    }
    m_tPadding.top = int(numbers[0]);
    m_tPadding.right = int(numbers[1]);
    m_tPadding.bottom = int(numbers[2]);
    m_tPadding.left = int(numbers[3]);
}

void CCBMFontConfiguration::parseCommonLine(const std::string& line)
{
    long height = 0;
    // A missing or out-of-range lineHeight (0 to SHRT_MAX) keeps the previous height.
    if (intValue(line, "lineHeight=", 0, SHRT_MAX, &height))
        m_nCommonHeight = int(height);
}

void CCBMFontConfiguration::parsePageLine(const std::string& line, const char* fntFile)
{
    const size_t open = line.find('"');
    // The image name is the text between the first two double quotes, as in file="font.png".
    // Without both quotes the line is ignored.
    const size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
    if (close == std::string::npos || !fntFile)
        return;
    const std::string image = line.substr(open + 1, close - open - 1);
    // The page image is named from the description's folder; a name leaving the game is refused.
    const std::string mapped = CCFileUtils::sharedFileUtils()->lookupFilename(image.c_str());
    // An empty result means the name was refused, so the atlas keeps its earlier value. Every
    // accepted page line overwrites it, so the last one wins.
    const std::string atlas =
        ccResourcePathInFolder(ccFolderOf(fntFile), mapped, "Bitmap font", fntFile, "a page image");
    if (!atlas.empty())
        m_sAtlasName = atlas;
}

void CCBMFontConfiguration::parseCharLine(const std::string& line, std::set<unsigned int>* characters)
{
    long id = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
    ccBMFontGlyph glyph;
    // A line that lacks a key or holds a value out of range describes no usable glyph.
    if (!intValue(line, "id=", 0, kMaxCharID, &id) || !coordinateValue(line, "x=", &glyph.rect.origin.x) ||
        !coordinateValue(line, "y=", &glyph.rect.origin.y) ||
        !coordinateValue(line, "width=", &glyph.rect.size.width) ||
        !coordinateValue(line, "height=", &glyph.rect.size.height) ||
        !intValue(line, "xoffset=", SHRT_MIN, SHRT_MAX, &xOffset) ||
        !intValue(line, "yoffset=", SHRT_MIN, SHRT_MAX, &yOffset) ||
        !intValue(line, "xadvance=", SHRT_MIN, SHRT_MAX, &xAdvance))
        return;
    // The range checks above keep these narrowing casts value-preserving.
    glyph.charID = static_cast<unsigned int>(id);
    glyph.xOffset = static_cast<short>(xOffset);
    glyph.yOffset = static_cast<short>(yOffset);
    glyph.xAdvance = static_cast<short>(xAdvance);

    // A repeated id: the later line wins.
    tCCFontDefHashElement* element = nullptr;
    // If a glyph was partly filled before a later key failed, the early return above discarded it,
    // so only complete glyphs reach the table.
    HASH_FIND_INT(m_pFontDefDictionary, &glyph.charID, element);
    if (!element) {
        // calloc zeroes the element, including the uthash handle. purgeTables frees it with
        // free().
        element = static_cast<tCCFontDefHashElement*>(calloc(1, sizeof(tCCFontDefHashElement)));
        element->key = glyph.charID;
        HASH_ADD_INT(m_pFontDefDictionary, key, element);
    }
    element->fontDef = glyph;
    // Inserting a repeated id into the set does nothing.
    characters->insert(glyph.charID);
}

void CCBMFontConfiguration::parseKerningLine(const std::string& line)
{
    long first = 0, second = 0, amount = 0;
    if (!intValue(line, "first=", 0, kMaxCharID, &first) || !intValue(line, "second=", 0, kMaxCharID, &second) ||
        !intValue(line, "amount=", SHRT_MIN, SHRT_MAX, &amount))
        return;
    // For example, first 65 and second 86 give (65 << 16) | 86 = 4259926. Because both ids are at
    // most 0xFFFF, each pair has its own key.
    int key = static_cast<int>((static_cast<unsigned int>(first) << 16) | (static_cast<unsigned int>(second) & 0xFFFF));
    tCCKerningHashElement* element = nullptr;
    HASH_FIND_INT(m_pKerningDictionary, &key, element);
    if (!element) {
        element = static_cast<tCCKerningHashElement*>(calloc(1, sizeof(tCCKerningHashElement)));
        element->key = key;
        HASH_ADD_INT(m_pKerningDictionary, key, element);
    }
    // A repeated pair overwrites the earlier amount.
    element->amount = int(amount);
}

const ccBMFontGlyph* CCBMFontConfiguration::glyphForChar(unsigned int charID) const
{
    tCCFontDefHashElement* element = nullptr;
    HASH_FIND_INT(m_pFontDefDictionary, &charID, element);
    // The pointer stays valid until purgeTables frees the element, which happens in the
    // destructor.
    return element ? &element->fontDef : nullptr;
}

int CCBMFontConfiguration::kerningBetween(unsigned int first, unsigned int second) const
{
    // Without this early return, an empty table would still be searched, with the same result of
    // 0.
    if (!m_pKerningDictionary)
        return 0;
    // This must build the key exactly as parseKerningLine does, so 65 and 86 again give 4259926.
    int key = static_cast<int>((first << 16) | (second & 0xFFFF));
    tCCKerningHashElement* element = nullptr;
    HASH_FIND_INT(m_pKerningDictionary, &key, element);
    return element ? element->amount : 0;
}

size_t CCBMFontConfiguration::glyphCount() const
{
    // HASH_COUNT reads uthash's stored count, which is 0 for an empty table.
    return HASH_COUNT(m_pFontDefDictionary);
}

CCBMFontConfiguration* fntConfigurationForFile(const char* fntFile)
{
    if (!fntFile)
        return nullptr;
    if (!s_configurations) {
        s_configurations = new CCDictionary();
    }
    // Lookup uses the exact string, so two spellings of one path are parsed and cached separately.
    auto* configuration = static_cast<CCBMFontConfiguration*>(s_configurations->objectForKey(std::string(fntFile)));
    if (!configuration) {
        configuration = CCBMFontConfiguration::create(fntFile);
        // Failed parses are not cached, so an unreadable file is read again on every call.
        if (configuration)
            s_configurations->setObject(configuration, std::string(fntFile));
    }
    return configuration;
}

void purgeFntConfigurations()
{
    if (s_configurations) {
        // Emptying the dictionary before releasing it drops its hold on every configuration, even
        // if another owner still retains the dictionary.
        s_configurations->removeAllObjects();
        s_configurations->release();
        s_configurations = nullptr;
    }
}

} // namespace engine
