/*
 * Draws the kit's push button as a face view over the button's own background, which serves as the
 * shadow. Setters store properties and ask for layout. layoutSubviews turns offtype and offset
 * into the face's resting origin, restyles the face and centres the title in it. Touches drop the
 * face to the origin while held and restore it afterwards; Button sees the touch only on release,
 * begin and end together.
 */
#include "kits/channel/JQClickButton.h"

#include "kits/channel/JQFoundation.h"

using host::ui::Color;
using host::ui::Point;
using host::ui::Rect;

JQClickButton::JQClickButton(const Rect& frame)
    : Button(frame), face_(host::ui::make<host::ui::View>()), text_(host::ui::make<host::ui::Label>())
{
    face_->setUserInteractionEnabled(false);
    face_->setAccessId("JQClickButton.face");
    text_->setTextColor(Color::rgb(255, 255, 255));
    text_->setAlignment(host::ui::TextAlignment::Center);
    text_->setNumberOfLines(0);
    face_->addSubview(text_);
    addSubview(face_);
    setClipsToBounds(false); // the face may stick out by the offset
}

void JQClickButton::setOfftype(int type)
{
    offtype_ = type;
    setNeedsLayout();
}

void JQClickButton::setTitle(const std::string& title)
{
    title_ = title;
    setNeedsLayout();
}

void JQClickButton::setFont(float size)
{
    fontSize_ = size;
    setNeedsLayout();
}

void JQClickButton::setBackgroundColor(const Color& color)
{
    faceColor_ = color;
    setNeedsLayout();
}

// The shadow colour goes to the view itself without a layout request, since the face covers all of
// it but the offset strip.
void JQClickButton::setShadowColor(const Color& color)
{
    View::setBackgroundColor(color);
}

void JQClickButton::setOffset(float offset)
{
    offset_ = offset;
    setNeedsLayout();
}

void JQClickButton::setCornerRadiusValue(float radius)
{
    setCornerRadius(radius);
    setNeedsLayout();
}

void JQClickButton::placeFace(Point origin)
{
    face_->setFrame(Rect(origin.x, origin.y, frame().width(), frame().height()));
}

void JQClickButton::layoutSubviews()
{
    // Offtypes 0 to 3 move the face right, left, down or up by the offset. Offtype 3 with offset 3
    // gives (0, −3), leaving a 3-point strip of shadow showing below the face.
    switch (offtype_) {
    case 0:
        movePoint_ = {offset_, 0};
        break;
    case 1:
        movePoint_ = {-offset_, 0};
        break;
    case 2:
        movePoint_ = {0, offset_};
        break;
    case 3:
        movePoint_ = {0, -offset_};
        break;
    default:
        // offtype_ starts at 4, so until setOfftype is called with 0 to 3 the face rests at
        // movePoint_'s initial value.
        break; // keeps the position it had
    }
    face_->setCornerRadius(cornerRadius());
    face_->View::setBackgroundColor(faceColor_);
    placeFace(movePoint_);
    // The title's single-line width, then its height wrapped at that width, give a frame centred
    // in the button's size. Being in the face, the label moves with it.
    const float w = JQFoundation::measureSinglelineStringWidth(title_, fontSize_);
    const float h = JQFoundation::measureMutilineStringHeight(title_, fontSize_, w);
    text_->setText(title_);
    text_->setFont(host::ui::Font::system(fontSize_));
    text_->setFrame(Rect((frame().width() - w) / 2, (frame().height() - h) / 2, w, h));
}

void JQClickButton::touchesBegan(const host::ui::Touch& touch)
{
    if (!isEnabled())
        return;
    placeFace({0, 0}); // pressed; the button itself hears of the touch when it ends
}

void JQClickButton::touchesEnded(const host::ui::Touch& touch)
{
    if (!isEnabled())
        return;
    placeFace(movePoint_);
    // Begin and end are both forwarded at release, so the button handles the press as a whole only
    // once it ends; moves are ignored.
    Button::touchesBegan(touch);
    Button::touchesEnded(touch);
}

void JQClickButton::touchesCancelled(const host::ui::Touch& touch)
{
    // Unlike the other touch handlers, a cancel restores the face even when the button is
    // disabled.
    placeFace(movePoint_);
    Button::touchesCancelled(touch);
}
