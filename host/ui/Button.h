// A button: titles, title colours, images and background images per control state (a state
// without its own value shows the normal one), drawn centred: background image over the
// bounds, then the image, then the title.
#pragma once

#include <map>
#include <string>

#include "host/ui/Control.h"
#include "host/ui/Image.h"

namespace host::ui {

class Button : public Control
{
  public:
    using Control::Control;
    const char* className() const override { return "UIButton"; }

    void setTitle(const std::string& title, unsigned state = StateNormal) { titles_[state] = title; }
    void setTitleColor(const Color& color, unsigned state = StateNormal) { titleColors_[state] = color; }
    void setImage(ImageRef image, unsigned state = StateNormal) { images_[state] = std::move(image); }
    void setBackgroundImage(ImageRef image, unsigned state = StateNormal) { backgrounds_[state] = std::move(image); }
    const Font& titleFont() const { return font_; }
    void setTitleFont(const Font& font) { font_ = font; }
    // Lines the title wraps onto at most; 0 for any number.
    int titleLines() const { return titleLines_; }
    void setTitleLines(int lines) { titleLines_ = lines; }

    // The values shown in the current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    ImageRef currentImage() const;
    ImageRef currentBackgroundImage() const;
    std::string titleForState(unsigned state) const;

    void draw(Canvas& canvas) override;
    std::string dumpTexts() const override { return currentTitle(); }

  private:
    template <typename T> T pick(const std::map<unsigned, T>& values, T fallback) const;

    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, ImageRef> images_;
    std::map<unsigned, ImageRef> backgrounds_;
    Font font_ = Font::system(15);
    int titleLines_ = 1;
};

} // namespace host::ui
