// CCLabelTTF: a sprite showing text rendered by the platform's font engine. Every visible
// change renders the whole text into a new texture; setters that repeat the current value
// render nothing.
#pragma once

#include <string>

#include "engine/render/CCLabelProtocol.h"
#include "engine/render/CCSprite.h"
#include "engine/render/ccFontDefinition.h"

namespace engine {

class CCString;

// Inherits CCSprite to show the rendered texture and CCLabelProtocol so that code holding only the
// protocol can set and read the text.
class CCLabelTTF : public CCSprite, public CCLabelProtocol
{
  public:
    // An empty label in Helvetica 12, left-aligned.
    static CCLabelTTF* create();
    // Centred, top-aligned (unlike the three-argument initWithString, which is left-aligned).
    static CCLabelTTF* create(const char* text, const char* fontName, float fontSize);
    // Vertical alignment defaults to top.
    static CCLabelTTF* create(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                              int hAlignment);
    static CCLabelTTF* create(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                              int hAlignment, int vAlignment);
    // The definition is only read, since applyTextDefinition takes it as const.
    static CCLabelTTF* createWithFontDefinition(const char* text, ccFontDefinition& definition);

    CCLabelTTF() = default;
    ~CCLabelTTF() override = default;

    bool init() override;
    bool initWithString(const char* text, const char* fontName, float fontSize);
    bool initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                        int hAlignment);
    bool initWithString(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                        int hAlignment, int vAlignment);
    bool initWithStringAndTextDefinition(const char* text, ccFontDefinition& definition);

    // Re-renders only when the text differs; null counts as empty.
    void setString(const char* text) override;
    // The pointer is owned by the label and is invalidated by the next setString that changes the
    // text.
    const char* getString() override { return m_string.c_str(); }

    int getHorizontalAlignment() const { return m_hAlignment; }
    void setHorizontalAlignment(int alignment);
    int getVerticalAlignment() const { return m_vAlignment; }
    void setVerticalAlignment(int alignment);
    CCSize getDimensions() const { return m_tDimensions; }
    void setDimensions(const CCSize& dimensions);
    float getFontSize() const { return m_fFontSize; }
    // A size that ccIsFontSize refuses is ignored.
    void setFontSize(float fontSize);
    const char* getFontName() const { return m_fontName.c_str(); }
    void setFontName(const char* fontName);

    // With update false the settings are stored without rendering, and the next render of any kind
    // applies them.
    void enableShadow(const CCSize& offset, float opacity, float blur, bool update = true);
    void disableShadow(bool update = true);
    void enableStroke(const ccColor3B& color, float size, bool update = true);
    void disableStroke(bool update = true);
    void setFontFillColor(const ccColor3B& color, bool update = true);

    // Null is ignored. Otherwise every setting is replaced and the label renders.
    void setTextDefinition(ccFontDefinition* definition);
    // A new definition with the unscaled settings; the caller deletes it.
    ccFontDefinition* getTextDefinition();

    // "<CCLabelTTF | FontName = name, FontSize = size>", autoreleased.
    CCString* description();

  protected:
    void renderTexture();
    // With scaled true, pixel sizes are multiplied by the director's content scale factor; with
    // false, they are returned as stored.
    ccFontDefinition buildTextDefinition(bool scaled) const;
    void applyTextDefinition(const ccFontDefinition& definition, bool render);

    // Sizes are stored in unscaled units, and only buildTextDefinition applies the content scale.
    CCSize m_tDimensions;
    int m_hAlignment = kCCTextAlignmentCenter;
    int m_vAlignment = kCCVerticalTextAlignmentTop;
    std::string m_fontName;
    // Zero until an init stores a size.
    float m_fFontSize = 0.0f;
    // The text last set. setString compares against it to skip re-rendering.
    std::string m_string;
    bool m_shadowEnabled = false;
    CCSize m_shadowOffset;
    float m_shadowOpacity = 0.0f;
    float m_shadowBlur = 0.0f;
    bool m_strokeEnabled = false;
    ccColor3B m_strokeColor{0, 0, 0};
    float m_strokeSize = 0.0f;
    // White until a fill colour is set or a definition is applied.
    ccColor3B m_textFillColor{255, 255, 255};
};

} // namespace engine
