// CCAtlasNode: tile grid, colour rules and the uniform-tinted atlas draw.
#include "engine/render/CCAtlasNode.h"

#include "engine/base/CCLog.h"

#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

// A failed init releases the node and returns null. Otherwise the node comes back autoreleased.
CCAtlasNode* CCAtlasNode::create(const char* tileImageFile, unsigned int tileWidth, unsigned int tileHeight,
                                 unsigned int itemsToRender)
{
    auto* node = new CCAtlasNode();
    if (!node->initWithTileImageFile(tileImageFile, tileWidth, tileHeight, itemsToRender)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

CCAtlasNode::~CCAtlasNode()
{
    if (m_pTextureAtlas)
        m_pTextureAtlas->release();
}

bool CCAtlasNode::initWithTileImageFile(const char* tileImageFile, unsigned int tileWidth, unsigned int tileHeight,
                                        unsigned int itemsToRender)
{
    // An image that does not load leaves the texture null, and initWithTileTexture then returns
    // false.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(tileImageFile);
    return initWithTileTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool CCAtlasNode::initWithTileTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                      unsigned int itemsToRender)
{
    // These defaults are set before the texture check, so even a failed init leaves them in place.
    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    m_tColorUnmodified = ccColor3B{255, 255, 255};
    m_bIsOpacityModifyRGB = true;
    // The default blend is for premultiplied alpha. updateBlendFunc switches to straight alpha
    // only when the texture is not premultiplied.
    m_tBlendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    if (!texture)
        return false; // no tile image: nothing to build the atlas on
    auto* atlas = new CCTextureAtlas();
    // The atlas is kept only if it was built. The release drops the creation reference, which
    // leaves setTextureAtlas's retain as the node's hold, or frees an atlas that failed to build.
    const bool built = atlas->initWithTextureAndCapacity(texture, itemsToRender);
    if (built)
        setTextureAtlas(atlas);
    atlas->release();
    if (!built) {
        CCLogError("AtlasNode: no atlas holds %u items", itemsToRender);
        return false;
    }

    // These calls run after the atlas is set, because each one reads the texture through it.
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    m_uQuadsToDraw = itemsToRender;

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture_uColor));
    CCGLProgram* program = getShaderProgram();
    // With no program the location is -1.
    m_nUniformColor = program ? glGetUniformLocation(program->getProgram(), "u_color") : -1;
    return true;
}

void CCAtlasNode::calculateMaxItems()
{
    CCTexture2D* texture = getTexture();
    if (!texture)
        return;
    // Whole tiles only: a 256 by 128 texture with 32 by 32 tiles gives 8 per row and 4 per column,
    // and a width of 100 gives 3 per row. A zero tile side gives 0 tiles instead of a division by
    // zero.
    const CCSize size = m_bItemSizesInPixels ? texture->getContentSizeInPixels() : texture->getContentSize();
    m_uItemsPerColumn = m_uItemHeight ? static_cast<unsigned int>(size.height / m_uItemHeight) : 0;
    m_uItemsPerRow = m_uItemWidth ? static_cast<unsigned int>(size.width / m_uItemWidth) : 0;
}

void CCAtlasNode::updateBlendFunc()
{
    CCTexture2D* texture = getTexture();
    if (texture && !texture->hasPremultipliedAlpha())
        m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void CCAtlasNode::updateOpacityModifyRGB()
{
    CCTexture2D* texture = getTexture();
    m_bIsOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void CCAtlasNode::draw()
{
    CCGLProgram* program = getShaderProgram();
    if (!program || !m_pTextureAtlas)
        return;
    ccCachedEnableServerState(static_cast<int>(getGLServerState()));
    program->activate();
    program->applyBuiltinUniforms();
    ccCachedBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // Each channel is scaled to 0 to 1, so (255, 128, 0) at full opacity becomes (1, 0.502, 0, 1).
    // The displayed colour is already premultiplied by setColor when opacity modifies RGB.
    const GLfloat colour[4] = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                               _displayedOpacity / 255.0f};
    program->setUniformFloat4Array(m_nUniformColor, colour, 1);
    // Draws the first m_uQuadsToDraw quads, starting at index 0.
    m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

void CCAtlasNode::setColor(const ccColor3B& color)
{
    m_tColorUnmodified = color;
    ccColor3B shown = color;
    if (m_bIsOpacityModifyRGB) {
        // Integer premultiply: a channel of 200 at opacity 128 becomes 200*128/255 = 100. The
        // colour as given is kept in m_tColorUnmodified for getColor.
        shown.r = static_cast<unsigned char>(color.r * _displayedOpacity / 255);
        shown.g = static_cast<unsigned char>(color.g * _displayedOpacity / 255);
        shown.b = static_cast<unsigned char>(color.b * _displayedOpacity / 255);
    }
    CCNodeRGBA::setColor(shown);
}

const ccColor3B& CCAtlasNode::getColor()
{
    // While opacity modifies RGB, this returns the colour the caller set, not the premultiplied
    // colour that is shown.
    return m_bIsOpacityModifyRGB ? m_tColorUnmodified : CCNodeRGBA::getColor();
}

void CCAtlasNode::setOpacity(unsigned char opacity)
{
    // The colour is set again so that the premultiplied colour follows the new opacity.
    CCNodeRGBA::setOpacity(opacity);
    if (m_bIsOpacityModifyRGB)
        setColor(m_tColorUnmodified);
}

void CCAtlasNode::setOpacityModifyRGB(bool modify)
{
    // The colour is read before the flag changes, so the colour the caller set is kept when
    // switching in either direction.
    const ccColor3B color = getColor();
    m_bIsOpacityModifyRGB = modify;
    setColor(color);
}

void CCAtlasNode::setTextureAtlas(CCTextureAtlas* atlas)
{
    // A null atlas is refused, so once an atlas is set, m_pTextureAtlas stays non-null.
    if (!atlas) {
        CCLogError("AtlasNode: setTextureAtlas needs an atlas; the node keeps its own");
        return;
    }
    // Retain comes before release, so setting the atlas the node already holds keeps it alive.
    atlas->retain();
    if (m_pTextureAtlas)
        m_pTextureAtlas->release();
    m_pTextureAtlas = atlas;
}

CCTexture2D* CCAtlasNode::getTexture()
{
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void CCAtlasNode::setTexture(CCTexture2D* texture)
{
    if (!m_pTextureAtlas)
        return;
    m_pTextureAtlas->setTexture(texture);
    // The blend function and the opacity flag follow the new texture's alpha. The tile grid is not
    // recomputed here.
    updateBlendFunc();
    updateOpacityModifyRGB();
}

} // namespace engine
