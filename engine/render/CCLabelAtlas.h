// CCLabelAtlas: a char-map label, one fixed-size tile per byte of its text, the tile picked
// by the byte's code minus the code of the first character in the image.
#pragma once

#include <string>

#include "engine/render/CCAtlasNode.h"
#include "engine/render/CCLabelProtocol.h"

namespace engine {

class CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol
{
  public:
    static CCLabelAtlas* create(const char* text, const char* charMapFile, unsigned int itemWidth,
                                unsigned int itemHeight, unsigned int startCharMap);
    // From a char-map description (property list with "textureFilename", "itemWidth",
    // "itemHeight" and "firstChar").
    static CCLabelAtlas* create(const char* text, const char* fntFile);

    CCLabelAtlas() = default;
    ~CCLabelAtlas() override;

    bool initWithCharMapFile(const char* text, const char* charMapFile, unsigned int itemWidth, unsigned int itemHeight,
                             unsigned int startCharMap);
    bool initWithCharMapTexture(const char* text, CCTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                                unsigned int startCharMap);
    bool initWithCharMapPlist(const char* text, const char* fntFile);

    void updateAtlasValues() override;
    void setString(const char* label) override;
    const char* getString() override { return m_sString.c_str(); }

  protected:
    std::string m_sString;
    unsigned int m_uMapStartChar = 0;
};

} // namespace engine
