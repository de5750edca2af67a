// CCLabelAtlas: char-map descriptions, text to tiles and the quads of each character.
#include "engine/render/CCLabelAtlas.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ccResourceName.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

// A description value as text through the C integer parser; 0 when absent or not numeric.
int plistInt(CCDictionary* dict, const char* key)
{
    // The cast yields null when the key is missing or holds something other than a string, and
    // that case gives 0.
    auto* value = dynamic_cast<CCString*>(dict->objectForKey(std::string(key)));
    return value ? std::atoi(value->getCString()) : 0;
}

std::string plistText(CCDictionary* dict, const char* key)
{
    auto* value = dynamic_cast<CCString*>(dict->objectForKey(std::string(key)));
    return value ? std::string(value->getCString()) : std::string();
}

// An item size in points: the description's pixels over the content scale, refused with a log
// line when negative, not a number or beyond what an unsigned size holds.
bool readItemSize(CCDictionary* dict, const char* key, float scale, const std::string& file, unsigned int& out)
{
    const int pixels = plistInt(dict, key);
    // Pixels become points: 64 pixels at a content scale of 2 give 32 points.
    const float size = float(pixels) / scale;
    // Written as a negated range so that NaN, which fails every comparison, is refused too;
    // 4294967296 is 2 to the 32nd, the first value past the unsigned range.
    if (!(size >= 0.0f && size < 4294967296.0f)) {
        CCLogError("Char-map label: \"%s\" of %d (%g points) in '%s' refused", key, pixels, double(size), file.c_str());
        return false;
    }
    // The cast truncates toward zero, so 40.5 points become 40.
    out = static_cast<unsigned int>(size);
    return true;
}

} // namespace

// On a failed init the only reference is released and null returned; on success the label is
// autoreleased, so the caller owns it only if it retains it.
CCLabelAtlas* CCLabelAtlas::create(const char* text, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap)
{
    auto* label = new CCLabelAtlas();
    if (!label->initWithCharMapFile(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCLabelAtlas* CCLabelAtlas::create(const char* text, const char* fntFile)
{
    auto* label = new CCLabelAtlas();
    if (!label->initWithCharMapPlist(text, fntFile)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCLabelAtlas::~CCLabelAtlas()
{
    m_sString.clear();
}

bool CCLabelAtlas::initWithCharMapFile(const char* text, const char* charMapFile, unsigned int itemWidth,
                                       unsigned int itemHeight, unsigned int startCharMap)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(charMapFile);
    return initWithCharMapTexture(text, texture, itemWidth, itemHeight, startCharMap);
}

bool CCLabelAtlas::initWithCharMapTexture(const char* text, CCTexture2D* texture, unsigned int itemWidth,
                                          unsigned int itemHeight, unsigned int startCharMap)
{
    const char* content = text ? text : "";
    // A null text counts as empty; the initial tile capacity is the text's byte count, one quad
    // per byte.
    if (!initWithTileTexture(texture, itemWidth, itemHeight, static_cast<unsigned int>(std::strlen(content))))
        return false;
    // The start code must be stored before setString, since updateAtlasValues subtracts it from
    // every byte when picking tiles.
    m_uMapStartChar = startCharMap;
    setString(content);
    return true;
}

bool CCLabelAtlas::initWithCharMapPlist(const char* text, const char* fntFile)
{
    // A null file name is looked up as an empty one; the full path also gives the texture's
    // folder.
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(fntFile ? fntFile : "");
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(fullPath.c_str());
    if (!dict) {
        CCLogError("Char-map label: cannot read the description file");
        return false;
    }
    // The texture file named in the description is resolved relative to the description's own
    // folder.
    const std::string texturePath = ccResourcePathInFolder(ccFolderOf(fullPath), plistText(dict, "textureFilename"),
                                                           "Char-map label", fullPath, "a texture");
    if (texturePath.empty())
        return false;
    // Item sizes in the description are in pixels; they are kept in points, divided by this
    // factor.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    unsigned int width = 0;
    unsigned int height = 0;
    if (!readItemSize(dict, "itemWidth", scale, fullPath, width) ||
        !readItemSize(dict, "itemHeight", scale, fullPath, height))
        return false;
    // A missing key gives 0; a negative value wraps to a large unsigned start code.
    const auto firstChar = static_cast<unsigned int>(plistInt(dict, "firstChar"));
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str());
    return initWithCharMapTexture(text, texture, width, height, firstChar);
}

void CCLabelAtlas::setString(const char* label)
{
    const std::string text = label ? label : "";
    // Length counts bytes, so a multi-byte UTF-8 character takes several tiles.
    auto length = static_cast<unsigned int>(text.size());
    // A label made without a char map (the widgets' renderer is set up later) keeps the text.
    if (!m_pTextureAtlas) {
        m_sString = text;
        return;
    }
    // The atlas grows only when the text has more bytes than quads; if growing fails, the old
    // text, quads and size stay as they were.
    if (length > m_pTextureAtlas->getTotalQuads() && !m_pTextureAtlas->resizeCapacity(length)) {
        CCLogError("Char-map label: text longer than the atlas can hold");
        return;
    }
    // The text is stored before updateAtlasValues because that method reads m_sString to build the
    // quads.
    m_sString = text;
    updateAtlasValues();
    // Each byte is one item wide: five bytes of 16 by 24 items make an 80 by 24 content size.
    setContentSize(CCSize(float(length * m_uItemWidth), float(m_uItemHeight)));
    // A texture narrower than one item yields no tiles to show.
    m_uQuadsToDraw = m_uItemsPerRow ? length : 0;
}

void CCLabelAtlas::updateAtlasValues()
{
    const auto n = static_cast<unsigned int>(m_sString.size());
    CCTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    // Without a texture, or with no whole item per row, no quad is rebuilt; setString then draws
    // none in the second case.
    if (!texture || m_uItemsPerRow == 0) {
        CCLogError("Char-map label: the texture holds no whole item");
        return;
    }
    const float textureWide = float(texture->getPixelsWide());
    const float textureHigh = float(texture->getPixelsHigh());
    // Item sizes are in points unless flagged as pixels; multiplying by the content scale gives
    // texture pixels, so a 16-point item at scale 2 spans 32 pixels.
    const float scale = m_bItemSizesInPixels ? 1.0f : CCDirector::sharedDirector()->getContentScaleFactor();
    const float itemWide = m_uItemWidth * scale;
    const float itemHigh = m_uItemHeight * scale;
    const float w = float(m_uItemWidth), h = float(m_uItemHeight);
    const ccColor4B colour{_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};

    if (n > m_pTextureAtlas->getTotalQuads())
        m_pTextureAtlas->increaseTotalQuadsWith(n - m_pTextureAtlas->getTotalQuads());
    ccV3F_C4B_T2F_Quad* quads = m_pTextureAtlas->getQuads();
    for (unsigned int i = 0; i < n; ++i) {
        // The tile index is the byte minus the start code, wrapped to 0..255 by the cast: start 32
        // and byte 65 give 33, while byte 31 wraps to 255.
        const unsigned char tile =
            static_cast<unsigned char>(static_cast<unsigned char>(m_sString[i]) - m_uMapStartChar);
        // With 10 items per row, tile 33 sits in row 3, column 3.
        const float row = float(tile / m_uItemsPerRow);
        const float column = float(tile % m_uItemsPerRow);
        // Texture coordinates are fractions of the texture: column 3 of 32-pixel items in a
        // 320-pixel-wide texture spans 0.3 to 0.4.
        const float left = column * itemWide / textureWide;
        const float right = left + itemWide / textureWide;
        const float top = row * itemHigh / textureHigh;
        const float bottom = top + itemHigh / textureHigh;

        ccV3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl.texCoords = {left, top};
        quad.tr.texCoords = {right, top};
        quad.bl.texCoords = {left, bottom};
        quad.br.texCoords = {right, bottom};
        // Character i covers x from i item widths to i + 1, y from 0 to the item height; the top
        // corners take the top texture coordinates.
        quad.bl.vertices = {i * w, 0, 0};
        quad.br.vertices = {i * w + w, 0, 0};
        quad.tl.vertices = {i * w, h, 0};
        quad.tr.vertices = {i * w + w, h, 0};
        quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = colour;
    }
    // An empty text leaves the atlas unmarked, since no quad changed.
    if (n > 0)
        m_pTextureAtlas->setDirty(true);
}

} // namespace engine
