// Text rasteriser of the host layer: fonts found by name among the game's own font files and
// the installed fonts (through fontconfig), glyphs drawn with FreeType (strokes with its
// stroker), with a per-character fallback face so text in scripts the chosen font lacks (CJK
// in particular) still shows real glyphs.
// Line measuring and word wrapping live here too, so measuring and drawing always agree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace host {

enum class TextHAlign { Left, Center, Right };

// Pixel size of a block of text.
struct TextSize
{
    int width = 0;
    int height = 0;
};

// How text is painted. Colours are 0..1. The shadow offset is in pixels with y growing
// downwards (rows of the canvas); the shadow is black at one third opacity, blurred.
struct TextStyle
{
    float fillRed = 1.0f, fillGreen = 1.0f, fillBlue = 1.0f;
    bool stroke = false;
    float strokeRed = 0.0f, strokeGreen = 0.0f, strokeBlue = 0.0f;
    float strokeSize = 0.0f; // line width, centred on the glyph outline
    bool shadow = false;
    float shadowDx = 0.0f, shadowDy = 0.0f;
    float shadowBlur = 0.0f;
};

// A premultiplied RGBA8 pixel buffer, top row first, that text is drawn into.
struct TextCanvas
{
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// A placement rectangle on a canvas, in pixels, y growing downwards.
struct TextRect
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

class TextFont
{
  public:
    // The font of that name at the pixel size, or null when no font has the name. A name is
    // a family, full or PostScript name, with case and blanks ignored; a game font file is
    // also named by its file name without folder and extension. The game's fonts come first.
    // The empty name is the system font (the default sans-serif face), null when there is none.
    static std::unique_ptr<TextFont> open(const std::string& name, int pixelSize);
    // The game's own font files: they join the installed fonts as an app's bundled fonts do.
    // A file added first keeps a name that a later one has too. False for a file FreeType
    // cannot read, which is left out.
    static bool addGameFontFile(const std::string& path);
    static void forgetGameFontFiles();
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    int lineHeight() const { return lineHeight_; }
    int ascender() const { return ascender_; }
    // File and family name of the face that the name resolved to (for logs and tests).
    const std::string& facePath() const;
    std::string familyName() const;

    // Size of one paragraph (UTF-8, no line feeds) wrapped at word boundaries within
    // maxWidth, keeping only the lines that fit in maxHeight (at least one). A width or
    // height of 0 or less is unbounded. An empty paragraph is one empty line.
    TextSize measure(const std::string& paragraph, float maxWidth, float maxHeight) const;

    // Draws the text (paragraphs separated by line feeds) wrapped within the rectangle's
    // width, lines stacked from its top, each placed by the alignment; lines that start
    // below the rectangle are not drawn. Pixels outside the canvas are clipped.
    void draw(const TextCanvas& canvas, const TextRect& rect, TextHAlign align, const TextStyle& style,
              const std::string& text) const;

  private:
    struct Impl;
    explicit TextFont(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    int lineHeight_ = 0;
    int ascender_ = 0;
};

} // namespace host
