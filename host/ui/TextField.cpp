/*
 * Keeps the field's text as UTF-8 bytes and edits it only at the end: insertText, deleteBackward
 * and clear each ask the delegate before changing the text, then send EditingChanged. Taking and
 * giving up the keyboard go through Keyboard, with the delegate and the editing events told after.
 * Drawing and the clear button's tap area both work within visibleWidth.
 */
#include "host/ui/TextField.h"

#include <algorithm>

#include "host/ui/Canvas.h"
#include "host/ui/Keyboard.h"
#include "host/ui/TextMeasurer.h"

namespace host::ui {

namespace {

const char kBullet[] = "\xE2\x80\xA2";

// Number of characters of valid UTF-8 text.
size_t characterCount(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

bool TextField::becomeFirstResponder()
{
    if (!isEnabled())
        return false;
    if (isFirstResponder())
        return true;
    // The delegate may refuse before the current keyboard owner is made to resign, so a refusal
    // leaves that owner editing.
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this))
        return false;
    if (View* previous = Keyboard::responder())
        previous->resignFirstResponder();
    const Ref keep = shared_from_this();
    Keyboard::take(this);
    if (delegate_)
        delegate_->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    const Ref keep = shared_from_this();
    Keyboard::release(this);
    if (delegate_)
        delegate_->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    return true;
}

bool TextField::change(size_t location, size_t length, const std::string& replacement)
{
    if (!isEnabled())
        return false;
    if (delegate_ && !delegate_->textFieldShouldChange(*this, location, length, replacement))
        return false;
    text_.replace(location, length, replacement);
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text)
{
    // Invalid bytes are replaced before the delegate sees the text; empty input is refused without
    // asking.
    return !text.empty() && change(text_.size(), 0, validUtf8(text));
}

bool TextField::deleteBackward()
{
    if (text_.empty())
        return false;
    size_t start = text_.size() - 1;
    // Steps back over continuation bytes to the lead byte so a whole character goes: for "a" then
    // a two-byte character, start moves from 2 to 1 and two bytes are removed.
    while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80)
        --start;
    return change(start, text_.size() - start, "");
}

bool TextField::clear()
{
    if (delegate_ && !delegate_->textFieldShouldClear(*this))
        return false;
    text_.clear();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

void TextField::pressReturn()
{
    if (delegate_)
        delegate_->textFieldShouldReturn(*this);
}

bool TextField::isClearButtonShown() const
{
    if (text_.empty())
        return false;
    return clearMode_ == ClearButtonMode::Always || (clearMode_ == ClearButtonMode::WhileEditing && isEditing());
}

void TextField::touchesEnded(const Touch& touch)
{
    const Point p = locationOf(touch);
    Control::touchesEnded(touch);
    if (!bounds().contains(p) || !isEnabled())
        return;
    // The clear button's tap area is the rightmost 22 points of what shows, not of the whole
    // frame.
    if (isClearButtonShown() && p.x >= visibleWidth() - kClearButtonWidth)
        clear();
    else
        becomeFirstResponder();
}

float TextField::visibleWidth() const
{
    const View* parent = superview();
    if (!parent || !parent->clipsToBounds())
        return frame().width();
    // A field at x 200, 150 wide, in a clipping parent 300 wide gives min(150, 100) = 100; a field
    // wholly past the edge gives 0.
    return std::max(0.0f, std::min(frame().width(), parent->bounds().width() - frame().x()));
}

std::string TextField::displayedText() const
{
    if (!secure_)
        return text_;
    std::string bullets;
    // One bullet per character, not per byte, so the masked length matches what was typed.
    for (size_t i = characterCount(text_); i > 0; --i)
        bullets += kBullet;
    return bullets;
}

std::string TextField::dumpTexts() const
{
    return text_.empty() ? (placeholder_.empty() ? "" : "[" + placeholder_ + "]") : displayedText();
}

void TextField::draw(Canvas& canvas)
{
    View::draw(canvas);
    const float clearWidth = isClearButtonShown() ? kClearButtonWidth : 0.0f;
    const float width = visibleWidth();
    const Rect textBox(0, 0, width - clearWidth, frame().height());
    canvas.save();
    canvas.clip(textBox);
    // Typed text is laid in a box a million points wide so it stays on one line and is cut only by
    // the clip; the placeholder may shrink to fit the box on one line.
    if (text_.empty()) {
        const Font font = adjusts_ ? TextMeasurer::current().fittingFont(placeholder_, font_, textBox.size, 1) : font_;
        canvas.drawText(placeholder_, textBox, font, Color::rgb(199, 199, 205), TextAlignment::Left, 1);
    } else
        canvas.drawText(displayedText(), Rect(0, 0, 1e6f, frame().height()), font_, textColor_, TextAlignment::Left, 1);
    canvas.restore();
    if (clearWidth > 0.0f) {
        // The circle is at most 14 across and 4 less than the height, centred in the clear
        // button's strip, with a white bar across its middle half.
        const float d = std::min(14.0f, frame().height() - 4);
        const Rect circle(width - clearWidth + (clearWidth - d) / 2, (frame().height() - d) / 2, d, d);
        canvas.fillRect(circle, Color::rgb(180, 180, 186), d / 2);
        canvas.fillRect(Rect(circle.x() + d * 0.25f, circle.midY() - 0.75f, d * 0.5f, 1.5f), Color::rgb(255, 255, 255));
    }
}

} // namespace host::ui
