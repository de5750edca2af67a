// The kit's push button: a coloured face offset over a darker shadow colour, dropping onto it
// while pressed. The face and its title are laid out from the properties on each layout pass.
#pragma once

#include <string>

#include "host/ui/Button.h"
#include "host/ui/Label.h"

class JQClickButton : public host::ui::Button
{
  public:
    explicit JQClickButton(const host::ui::Rect& frame = host::ui::Rect());
    const char* className() const override { return "JQClickButton"; }

    int offtype() const { return offtype_; }
    void setOfftype(int type);
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    float font() const { return fontSize_; }
    void setFont(float size);
    // The face colour (the view's own colour is the shadow's).
    void setBackgroundColor(const host::ui::Color& color) override;
    const host::ui::Color& faceColor() const { return faceColor_; }
    void setShadowColor(const host::ui::Color& color);
    float offset() const { return offset_; }
    void setOffset(float offset);
    void setCornerRadiusValue(float radius);

    // The face's resting position (its origin while not pressed).
    host::ui::Point movePoint() const { return movePoint_; }
    host::ui::View& face() { return *face_; }
    host::ui::Label& textLayer() { return *text_; }

    void layoutSubviews() override;
    void touchesBegan(const host::ui::Touch& touch) override;
    void touchesMoved(const host::ui::Touch& touch) override {}
    void touchesEnded(const host::ui::Touch& touch) override;
    void touchesCancelled(const host::ui::Touch& touch) override;
    std::string dumpTexts() const override { return title_; }

  private:
    void placeFace(host::ui::Point origin);

    std::shared_ptr<host::ui::View> face_;
    std::shared_ptr<host::ui::Label> text_;
    host::ui::Point movePoint_;
    int offtype_ = 4;
    std::string title_;
    float fontSize_ = 15.0f;
    host::ui::Color faceColor_;
    float offset_ = 0.0f;
};
