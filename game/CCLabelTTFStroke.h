// CCLabelTTFStroke: the game's text label. One text in a font, size and colour, with an
// optional outline, laid out by a rich-text node (so label texts may carry its markup) inside
// optional fixed dimensions with horizontal and vertical alignment. The laid-out text is the
// label's only child. Setters mark the label dirty and it rebuilds on its next visit, so
// several changes in one frame cost one rebuild; only setString rebuilds at once.
#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/runtime/CCNodeRGBA.h"

class PageText;

class CCLabelTTFStroke : public engine::CCNodeRGBA
{
  public:
    // Anchor point (0.5, 0.5), autoreleased.
    static CCLabelTTFStroke* create();
    ~CCLabelTTFStroke() override;

    // Centres the anchor point; always true.
    bool initWithString();

    // Null counts as empty; an unchanged text changes nothing.
    void setString(const char* text);
    const char* getString() const { return m_text.c_str(); }
    void setFontName(const char* name);
    const char* getFontName() const { return m_fontName.c_str(); }
    void setFontSize(int size);
    float getFontSize() const { return m_fontSize; }
    void setStrokeColor(const engine::ccColor3B& color);
    const engine::ccColor3B& getStrokeColor() const { return m_strokeColor; }
    // Below 1 the text is drawn without an outline.
    void setStrokeSize(float size);
    float getStrokeSize() const { return m_strokeSize; }
    // (0, 0): the label takes the size of its text.
    void setDimensions(const engine::CCSize& dimensions);
    const engine::CCSize& getDimensions() const { return m_dimensions; }
    // 0 left, 1 centre, 2 right.
    void setHorizontalAlignment(int alignment);
    // 0 top, 1 centre, 2 bottom.
    void setVerticalAlignment(int alignment);

    void setColor(const engine::ccColor3B& color) override;

    // A label does not flip: these do nothing and answer false.
    void setFlipX(bool) {}
    void setFlipY(bool) {}
    bool isFlipX() const { return false; }
    bool isFlipY() const { return false; }

    void visit() override;

    // The child showing the laid-out text, null before the first rebuild or for empty text.
    engine::CCNode* getRenderNode() const { return m_renderNode; }
    bool isDirty() const { return m_dirty; }

  protected:
    CCLabelTTFStroke();
    // The rich-text node that lays the text out (tests give one with fixed glyphs).
    virtual PageText* createLayout();

  private:
    void rebuild();
    // A new render node showing the text; null for empty text.
    engine::CCNode* layOutText();
    void placeRenderNode(const engine::CCSize& textSize);

    float m_fontSize = 24.0f;
    float m_strokeSize = 1.0f;
    engine::ccColor3B m_strokeColor{0, 0, 0};
    engine::RetainedRef<engine::CCNode> m_renderNode;
    std::string m_text;
    std::string m_fontName;
    bool m_dirty = true;
    engine::CCSize m_dimensions;
    int m_hAlignment = 0;
    int m_vAlignment = 0;
};
