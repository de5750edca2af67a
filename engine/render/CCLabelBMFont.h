// CCLabelBMFont: text drawn with a bitmap font, as a sprite batch over the font's page image
// with one glyph sprite per visible character (tag and z order = the character's index).
// Glyph sprites are reused by index; an optional width wraps the text at spaces (or
// anywhere) and the alignment shifts each line within the longest line's width.
#pragma once

#include <string>
#include <vector>

#include "engine/render/CCLabelProtocol.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/ccFontDefinition.h"

namespace engine {

class CCBMFontConfiguration;

constexpr float kCCLabelAutomaticWidth = -1.0f;

class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol
{
  public:
    static CCLabelBMFont* create();
    static CCLabelBMFont* create(const char* text, const char* fntFile);
    static CCLabelBMFont* create(const char* text, const char* fntFile, float width, int alignment);
    static CCLabelBMFont* create(const char* text, const char* fntFile, float width, int alignment,
                                 const CCPoint& imageOffset);
    // Empties the shared bitmap-font configuration cache.
    static void purgeCachedData();

    CCLabelBMFont() = default;
    ~CCLabelBMFont() override;

    bool init() override;
    bool initWithFntFile(const char* text, const char* fntFile, float width = kCCLabelAutomaticWidth,
                         int alignment = kCCTextAlignmentLeft, const CCPoint& imageOffset = CCPoint(0, 0));

    void setScaleX(float sx) override;
    void setScaleY(float sy) override;
    void setScale(float s) override;
    void setAnchorPoint(const CCPoint& anchor) override;

    unsigned char getOpacity() override { return _realOpacity; }
    unsigned char getDisplayedOpacity() override { return _displayedOpacity; }
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return false; }
    void setCascadeOpacityEnabled(bool enabled) override { m_bCascadeOpacityEnabled = enabled; }
    const ccColor3B& getColor() override { return _realColor; }
    const ccColor3B& getDisplayedColor() override { return _displayedColor; }
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override { return false; }
    void setCascadeColorEnabled(bool enabled) override { m_bCascadeColorEnabled = enabled; }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_bIsOpacityModifyRGB; }

    void setString(const char* text) override;
    virtual void setString(const char* text, bool needUpdateLabel);
    // The text as set, without the line feeds that wrapping inserted.
    const char* getString() override { return m_sInitialStringUTF8.c_str(); }
    virtual void setCString(const char* text);
    virtual void relayout();
    virtual void setAlignment(int alignment);
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
    virtual void setUTF16String(const unsigned short* text, bool needUpdateLabel);

    void setFntFile(const char* fntFile);
    const char* getFntFile() const { return m_sFntFile.c_str(); }
    CCBMFontConfiguration* getConfiguration() const { return m_pConfiguration; }

  protected:
    void buildGlyphSprites();
    int kerningBetween(unsigned short first, unsigned short second) const;
    void wrapLines();
    void alignLines();
    void replaceText(unsigned short*& target, const unsigned short* text);

    unsigned short* m_sString = nullptr;
    std::string m_sFntFile;
    unsigned short* m_sInitialString = nullptr;
    std::string m_sInitialStringUTF8;
    int m_pAlignment = kCCTextAlignmentCenter;
    float m_fWidth = kCCLabelAutomaticWidth;
    CCBMFontConfiguration* m_pConfiguration = nullptr;
    bool m_bLineBreakWithoutSpaces = false;
    CCPoint m_tImageOffset;
    bool m_bCascadeColorEnabled = true;
    bool m_bCascadeOpacityEnabled = true;
    bool m_bIsOpacityModifyRGB = false;
};

} // namespace engine
