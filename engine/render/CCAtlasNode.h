// CCAtlasNode: draws a texture atlas whose texture is a grid of equal tiles, tinted by the
// node's colour and opacity through a colour uniform. Subclasses fill the quads in
// updateAtlasValues.
#pragma once

#include <GLES2/gl2.h>

#include "engine/render/CCProtocols.h"
#include "engine/runtime/CCNodeRGBA.h"

namespace engine {

class CCTexture2D;
class CCTextureAtlas;

class CCAtlasNode : public CCNodeRGBA, public CCTextureProtocol
{
  public:
    static CCAtlasNode* create(const char* tileImageFile, unsigned int tileWidth, unsigned int tileHeight,
                               unsigned int itemsToRender);

    CCAtlasNode() = default;
    ~CCAtlasNode() override;

    bool initWithTileImageFile(const char* tileImageFile, unsigned int tileWidth, unsigned int tileHeight,
                               unsigned int itemsToRender);
    bool initWithTileTexture(CCTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                             unsigned int itemsToRender);

    void draw() override;
    void setOpacity(unsigned char opacity) override;
    const ccColor3B& getColor() override;
    void setColor(const ccColor3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    virtual CCTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    virtual void setTextureAtlas(CCTextureAtlas* atlas);
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    virtual unsigned int getQuadsToDraw() { return m_uQuadsToDraw; }
    virtual void setQuadsToDraw(unsigned int quads) { m_uQuadsToDraw = quads; }
    // Fills the atlas's quads; nothing here.
    virtual void updateAtlasValues() {}
    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;

    // Tile sizes taken as pixels (no content scale factor) from the next grid computation on.
    void setItemSizesInPixels(bool inPixels) { m_bItemSizesInPixels = inPixels; }
    bool isItemSizesInPixels() const { return m_bItemSizesInPixels; }
    unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }
    unsigned int getItemWidth() const { return m_uItemWidth; }
    unsigned int getItemHeight() const { return m_uItemHeight; }

  protected:
    void calculateMaxItems();
    void updateBlendFunc();
    void updateOpacityModifyRGB();

    unsigned int m_uItemsPerRow = 0;
    unsigned int m_uItemsPerColumn = 0;
    unsigned int m_uItemWidth = 0;
    unsigned int m_uItemHeight = 0;
    ccColor3B m_tColorUnmodified{255, 255, 255};
    CCTextureAtlas* m_pTextureAtlas = nullptr;
    bool m_bIsOpacityModifyRGB = false;
    ccBlendFunc m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    unsigned int m_uQuadsToDraw = 0;
    GLint m_nUniformColor = 0;
    bool m_bItemSizesInPixels = false;
};

} // namespace engine
