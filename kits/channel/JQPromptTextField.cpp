/*
 * Builds the input field from a bordered box, an optional icon, a text field and a hidden prompt
 * image holding a red label. It acts as its text field's delegate and passes the edit events on to
 * its own delegate. The frame given to setContentDisplayFrame is the box. The view grows by
 * kPromptHeight while the prompt shows and shrinks back in closePrompt, on any change or at the
 * end of editing. Touches on the box are kept and focus the field; the rest go to the base view.
 */
#include "kits/channel/JQPromptTextField.h"

#include "kits/channel/JQKitLayout.h"
#include "kits/channel/JQResourceHandle.h"

using host::ui::Color;
using host::ui::Rect;

JQPromptTextField::JQPromptTextField(host::ui::ImageRef icon, host::ui::Size iconSize)
    : vContent_(host::ui::make<host::ui::View>()), iconSize_(iconSize), txt_(host::ui::make<host::ui::TextField>()),
      imgvPrompt_(host::ui::make<host::ui::ImageView>()), lblPrompt_(host::ui::make<host::ui::Label>())
{
    // Clipping hides the prompt while the view is only as tall as the box, and also hides the text
    // field's overhang.
    setClipsToBounds(true);
    vContent_->setBackgroundColor(Color::rgb(255, 255, 255));
    vContent_->setBorder(1.0f, Color::rgb(198, 198, 198));
    vContent_->setAccessId("JQPromptTextField.box");
    addSubview(vContent_);
    // A null icon creates no icon view, and layout then takes the branch without one.
    if (icon) {
        imgvIcon_ = host::ui::make<host::ui::ImageView>(std::move(icon));
        imgvIcon_->setAccessId("JQPromptTextField.icon");
        addSubview(imgvIcon_);
    }
    txt_->setReturnKey(host::ui::ReturnKey::Done);
    txt_->setClearButtonMode(host::ui::ClearButtonMode::WhileEditing);
    txt_->setAdjustsFontSizeToFit(true); // the screens' longest placeholders are wider than their fields
    txt_->setDelegate(this);
    txt_->setAccessId("JQPromptTextField.txt");
    addSubview(txt_);
    imgvPrompt_->setImage(JQResourceHandle::imageAt(jqIsTablet() ? "User/iPad/tip" : "User/iPhone/tip"));
    imgvPrompt_->setHidden(true);
    imgvPrompt_->setAccessId("JQPromptTextField.prompt");
    lblPrompt_->setFont(host::ui::Font::system(10));
    lblPrompt_->setTextColor(Color::rgb(255, 0, 0));
    lblPrompt_->setNumberOfLines(0);
    // The label is a child of the prompt image, so it hides and shows with it.
    imgvPrompt_->addSubview(lblPrompt_);
    addSubview(imgvPrompt_);
}

float JQPromptTextField::textHeight() const
{
    // The height of the text row (40 on a tablet, 20 on a phone), centred vertically in the box.
    return jqIsTablet() ? 40.0f : 20.0f;
}

void JQPromptTextField::setContentDisplayFrame(const Rect& rect)
{
    contentDisplayFrame_ = rect;
    layoutControls();
}

void JQPromptTextField::setTextFont(const host::ui::Font& font)
{
    txt_->setFont(font);
    lblPrompt_->setFont(font);
}

void JQPromptTextField::layoutControls()
{
    const float w = contentDisplayFrame_.width(), h = contentDisplayFrame_.height();
    const float t = textHeight();
    vContent_->setFrame(Rect(0, 0, w, h));
    if (imgvIcon_) {
        const float iw = iconSize_.width, ih = iconSize_.height;
        imgvIcon_->setFrame(Rect(6, (h - ih) / 2, iw, ih));
        // The field reaches 6 points past the box, where this view clips it.
        txt_->setFrame(Rect(6 + iw + 6, (h - t) / 2, w - iw - 6, t));
    } else {
        txt_->setFrame(Rect(10, (h - t) / 2, w - 10, t));
    }
    // The prompt sits directly under the box. Its label is inset 10 at each side and 15 from the
    // top, and is 35 tall.
    imgvPrompt_->setFrame(Rect(0, h, w, kPromptHeight));
    lblPrompt_->setFrame(Rect(10, 15, w - 20, kPromptHeight - 25));
    // The view's frame is derived again from contentDisplayFrame, tall enough for the prompt only
    // while the prompt is visible.
    setFrame(Rect(contentDisplayFrame_.x(), contentDisplayFrame_.y(), w,
                  h + (imgvPrompt_->isHidden() ? 0.0f : kPromptHeight)));
}

void JQPromptTextField::showPrompt(const std::string& text)
{
    // The view grows before the prompt is shown. Bringing it to the front lets the prompt lie over
    // the siblings below it.
    setFrame(Rect(frame().x(), frame().y(), frame().width(), contentDisplayFrame_.height() + kPromptHeight));
    if (superview())
        superview()->bringSubviewToFront(this);
    lblPrompt_->setText(text);
    imgvPrompt_->setHidden(false);
    txt_->becomeFirstResponder();
}

bool JQPromptTextField::isOnBox(const host::ui::Touch& touch) const
{
    // The touch is taken in the box's own coordinates. The prompt lies outside the box, so touches
    // on it go to the base view.
    return vContent_->bounds().contains(vContent_->locationOf(touch));
}

// Touches on the box stay here (the container would take them as a tap beside the fields and
// hide the keyboard); the rest goes up as before.
void JQPromptTextField::touchesBegan(const host::ui::Touch& touch)
{
    if (!isOnBox(touch))
        View::touchesBegan(touch);
}

void JQPromptTextField::touchesEnded(const host::ui::Touch& touch)
{
    if (!isOnBox(touch)) {
        View::touchesEnded(touch);
        return;
    }
    // A field that does not take interaction is not focused by a click on the box.
    if (txt_->isUserInteractionEnabled())
        txt_->becomeFirstResponder();
}

void JQPromptTextField::textFieldDidBeginEditing(host::ui::TextField&)
{
    if (delegate_)
        delegate_->beginEditing(*this);
}

void JQPromptTextField::closePrompt()
{
    imgvPrompt_->setHidden(true);
    setFrame(Rect(frame().x(), frame().y(), frame().width(), contentDisplayFrame_.height()));
}

void JQPromptTextField::textFieldDidEndEditing(host::ui::TextField&)
{
    // The prompt closes first, so the delegate already sees the view back at box height.
    closePrompt();
    if (delegate_)
        delegate_->endEditing(*this);
}

// The prompt judged the text as it was: it goes with the first change, before it can take a
// click meant for the field it lies over.
bool JQPromptTextField::textFieldShouldChange(host::ui::TextField&, size_t, size_t, const std::string& replacement)
{
    closePrompt();
    if (delegate_)
        delegate_->isDidEding(*this);
    // Only a replacement that is exactly one space is refused. Longer strings that contain spaces
    // still pass.
    return replacement != " ";
}

bool JQPromptTextField::textFieldShouldClear(host::ui::TextField&)
{
    if (delegate_)
        delegate_->clearText(*this);
    return true;
}

bool JQPromptTextField::textFieldShouldReturn(host::ui::TextField&)
{
    // Return only gives up focus; the text stays as it is.
    txt_->resignFirstResponder();
    return true;
}
