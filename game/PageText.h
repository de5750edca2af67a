// PageText: a node of marked-up text laid out as one sprite per character. Markup tags set
// the colour, outline colour, font, size and outline size of the characters that follow, or
// inline an image; characters wrap into lines at a width and are aligned left, centred or
// right. Each character is rendered once per (character, font, size) into a texture that
// the node keeps. Texts are rendered scaleFactor times larger than laid out and scaled back
// for display, so they stay sharp on wide screens. Main thread only.
//
//   [c RRGGBB] fill colour   [b RRGGBB] outline colour   [f name] font
//   [s n] font size          [m n] outline size           [i file] image
#pragma once

#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccTypes.h"
#include "engine/render/CCTexture2D.h"
#include "engine/runtime/CCNode.h"

namespace engine {
class CCArray;
class CCDictionary;
class CCNodeRGBA;
} // namespace engine

// A texture held for as long as the handle lives.
class RetainedTexture
{
  public:
    RetainedTexture() = default;
    explicit RetainedTexture(engine::CCTexture2D* texture) : m_texture(texture) { retain(); }
    RetainedTexture(const RetainedTexture& other) : m_texture(other.m_texture) { retain(); }
    RetainedTexture& operator=(const RetainedTexture& other)
    {
        RetainedTexture copy(other);
        std::swap(m_texture, copy.m_texture);
        return *this;
    }
    ~RetainedTexture()
    {
        if (m_texture)
            m_texture->release();
    }
    engine::CCTexture2D* get() const { return m_texture; }

  private:
    void retain()
    {
        if (m_texture)
            m_texture->retain();
    }
    engine::CCTexture2D* m_texture = nullptr;
};

// One character, image or line break of a parsed text.
struct PageTextElement
{
    enum Type { kText = 0, kImage = 1, kLineBreak = 2 };

    std::string text; // the character's bytes, or the image's file name
    engine::CCSize size;
    int fontSize = 0;
    int type = kText;
    engine::ccColor3B color{255, 255, 255};
    std::string fontName;
    float strokeSize = 0.0f;
    engine::ccColor3B strokeColor{0, 0, 0};
    // Held by the element, so it stays valid until the render node is built even if the
    // caches let go of it.
    RetainedTexture texture;
};

// One laid-out line; its elements belong to the node.
struct PageTextLine
{
    std::vector<const PageTextElement*> elements;
    float width = 0.0f;
    float height = 0.0f;
};

class PageText : public engine::CCNode
{
  public:
    // Tag and z-order of the child that shows the laid-out text.
    static constexpr int kRenderTag = 9999;
    static constexpr int kRenderZOrder = -1;

    static PageText* create();
    // Rendering scale of all rich texts: the screen's width over the design width.
    static void setScaleFactor(float factor);
    static float getScaleFactor();

    ~PageText() override;
    bool init() override;

    void setFontSize(int size);
    int getFontSize() const { return m_fontSize; }

    // Replaces the content with the parsed text and lays it out in lines.
    void parse(const std::string& text);
    // Replaces the content with the parsed text; returns a new autoreleased array of the
    // nodes of all elements except line breaks, in text order, each at (0, 0). No layout.
    engine::CCArray* parseToSprites(const std::string& text);
    // A new autoreleased node holding the laid-out lines.
    engine::CCNodeRGBA* getRanderNode();

    // Rebuilds the render child before the children are walked, so the tree never changes
    // during the walk.
    void visit() override;
    void draw() override;

    virtual float getWidth() { return m_width; }
    virtual void setWidth(float width) { m_width = width; }
    virtual float getStrokeSize() { return m_strokeSize; }
    virtual void setStrokeSize(float size) { m_strokeSize = size; }
    virtual engine::ccColor3B getStrokeColor() { return m_strokeColor; }
    virtual void setStrokeColor(engine::ccColor3B color) { m_strokeColor = color; }
    virtual int getHAlignment() { return m_hAlignment; }
    virtual void setHAlignment(int alignment) { m_hAlignment = alignment; }
    virtual int getVAlignmen() { return m_vAlignment; }
    virtual void setVAlignmen(int alignment) { m_vAlignment = alignment; }
    virtual engine::ccColor3B getColor() { return m_color; }
    virtual void setColor(engine::ccColor3B color) { m_color = color; }
    virtual std::string getFontName() { return m_fontName; }
    virtual void setFontName(std::string name) { m_fontName = std::move(name); }

    const std::string& getText() const { return m_text; }
    const engine::CCSize& getTextSize() const { return m_textSize; }
    const std::vector<PageTextElement>& getElements() const { return m_elements; }
    const std::vector<PageTextLine>& getLines() const { return m_lines; }
    bool isDirty() const { return m_dirty; }

  protected:
    PageText() = default;
    // A new autoreleased texture of one character in the current font and size, or null
    // when it cannot be rendered.
    virtual engine::CCTexture2D* renderGlyph(const std::string& character);

  private:
    void clear();
    void tokenize(const std::string& text);
    // Applies the tag starting at `start`; returns the bytes it used, or 0 when the run is
    // not a tag.
    size_t applyTag(const std::string& text, size_t start);
    void addImageElement(const std::string& file);
    void addTextElement(const std::string& character);
    engine::CCTexture2D* glyphTexture(const std::string& character);
    engine::CCTexture2D* renderBlank(const std::string& character);
    // Pixel size of `text` rendered in the current font and size.
    bool measureText(const std::string& text, engine::CCSize* size);
    void breakLines();
    engine::CCNode* buildElementNode(const PageTextElement& element, const engine::CCPoint& at);
    void refreshRenderNode();

    float m_width = 0.0f;
    float m_strokeSize = 0.0f;
    engine::ccColor3B m_strokeColor{0, 0, 0};
    int m_hAlignment = 0;
    int m_vAlignment = 0;
    engine::ccColor3B m_color{255, 255, 255};
    std::string m_fontName;
    std::string m_text;
    int m_fontSize = 24;
    std::vector<PageTextElement> m_elements;
    std::vector<PageTextLine> m_lines;
    engine::CCSize m_textSize;
    bool m_dirty = true;
    // The child showing the laid-out text, once drawn.
    engine::RetainedRef<engine::CCNode> m_renderNode;
    engine::CCDictionary* m_glyphCache = nullptr;

    static float s_scaleFactor;
};
