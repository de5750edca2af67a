// Measuring and drawing text for the view toolkit. The measurer in use is process-wide: the
// font measurer (host::TextFont) by default, or the deterministic measurer that tests install
// so sizes do not depend on the fonts of the machine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/Geometry.h"

namespace host::ui {

class Canvas;

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(const std::string& text);

class TextMeasurer
{
  public:
    virtual ~TextMeasurer() = default;

    // Width of the text (valid UTF-8) on one line, in points.
    virtual float lineWidth(const std::string& text, const Font& font) const = 0;
    // Height of one line, in points.
    virtual float lineHeight(const Font& font) const = 0;
    // Draws one line with its top left corner at `origin` (points, canvas coordinates).
    virtual void drawLine(Canvas& canvas, const std::string& text, Point origin, const Font& font,
                          const Color& color) const = 0;

    // The text broken into lines: at line feeds, and at spaces (or inside a word longer than
    // the width) so that each line fits in maxWidth; a width of 0 or less does not wrap.
    std::vector<std::string> wrap(const std::string& text, const Font& font, float maxWidth) const;
    // Size of the wrapped text: the widest line by the number of lines times the line height.
    Size measure(const std::string& text, const Font& font, float maxWidth) const;
    // The font, made smaller in half points (to 6 points at least) until the text wraps into
    // the box on at most maxLines lines (0 for any number).
    Font fittingFont(const std::string& text, const Font& font, Size box, int maxLines) const;

    static const TextMeasurer& current();
    // Installs a measurer (null: back to the font measurer).
    static void setCurrent(std::shared_ptr<TextMeasurer> measurer);
};

// The tests' measurer: an ASCII character is 0.5 × size wide, any other character 1 × size;
// a line is ceil(1.2 × size) high. Glyphs draw as solid blocks.
class TestTextMeasurer : public TextMeasurer
{
  public:
    float lineWidth(const std::string& text, const Font& font) const override;
    float lineHeight(const Font& font) const override;
    void drawLine(Canvas& canvas, const std::string& text, Point origin, const Font& font,
                  const Color& color) const override;
};

// The system font through host::TextFont, opened per pixel size and kept.
class FontTextMeasurer : public TextMeasurer
{
  public:
    FontTextMeasurer();
    ~FontTextMeasurer() override;
    float lineWidth(const std::string& text, const Font& font) const override;
    float lineHeight(const Font& font) const override;
    void drawLine(Canvas& canvas, const std::string& text, Point origin, const Font& font,
                  const Color& color) const override;

  private:
    struct Fonts;
    std::unique_ptr<Fonts> fonts_;
};

} // namespace host::ui
