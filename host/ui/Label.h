// A label: text in a font and colour, wrapped into its bounds and centred vertically.
#pragma once

#include <string>

#include "host/ui/View.h"

namespace host::ui {

class Label : public View
{
  public:
    using View::View;
    const char* className() const override { return "UILabel"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text) { text_ = text; }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // Lines shown at most; 0 for any number.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines) { lines_ = lines; }
    // Whether a text too large for the bounds is drawn in a smaller font until it fits.
    bool adjustsFontSizeToFit() const { return adjusts_; }
    void setAdjustsFontSizeToFit(bool adjusts) { adjusts_ = adjusts; }

    void draw(Canvas& canvas) override;
    std::string dumpTexts() const override { return text_; }

  private:
    std::string text_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::rgb(0, 0, 0);
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    bool adjusts_ = false;
};

} // namespace host::ui
