// The native text field (see the header).
#include "extensions/gui/CustomUITextField.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCLabelTTF.h"
#include "host/RunLoop.h"
#include "host/TextInput.h"

namespace engine {
namespace extension {

namespace {

// Points of inset around the text area, before the GL view's scale.
constexpr float kTextInset = 5.0f;

int unitsOfCharacter(unsigned char lead)
{
    // A lead byte of 0xF0 or above starts a four-byte UTF-8 character, which takes a surrogate
    // pair (two units) in UTF-16. Every other byte counts as one unit.
    return lead >= 0xF0 ? 2 : 1;
}

size_t characterBytes(unsigned char lead)
{
    // The byte count comes from the lead byte alone: 0xE4 gives 3 and 0xC3 gives 2. Any byte below
    // 0xC0, continuation bytes included, steps by one.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

CustomUITextField::CustomUITextField(const CCRect& frame) : m_frame(frame)
{
    m_view = CCLabelTTF::create("", "", 0);
    // Retained so the label outlives the autorelease pool; the destructor releases it.
    m_view->retain();
    m_view->setAnchorPoint(CCPoint(0, 0.5f));
}

CustomUITextField::~CustomUITextField()
{
    m_delegate = nullptr; // its owner is going: no editing events from a field being torn down
    // With the delegate already cleared, resigning skips the should-end check. The field therefore
    // always stops text input and hands host input back to the surface view.
    if (m_firstResponder)
        resignFirstResponder();
    if (EAGLView* surface = EAGLView::sharedEGLView())
        surface->removeSubview(this);
    // Detached from whatever node its owner placed it under, before the field's own reference is
    // dropped.
    m_view->removeFromParentAndCleanup(true);
    m_view->release();
}

CCRect CustomUITextField::textRectForBounds(const CCRect& bounds) const
{
    const EAGLView* surface = EAGLView::sharedEGLView();
    // With no surface view the content scale factor is taken as 1.
    const float factor = surface ? surface->contentScaleFactor() : 1.0f;
    // Example: with GL scale 2 and content factor 2 the inset is 5, so bounds (0, 0, 100, 40) give
    // (5, 5, 90, 30).
    const float inset = kTextInset * CCEGLView::sharedOpenGLView()->getScaleX() / factor;
    return CCRect(bounds.origin.x + inset, bounds.origin.y + inset, bounds.size.width - 2 * inset,
                  bounds.size.height - 2 * inset);
}

void CustomUITextField::setHidden(bool hidden)
{
    m_hidden = hidden;
    m_view->setVisible(!hidden);
}

void CustomUITextField::setText(const std::string& text)
{
    m_text = text;
    // The caret goes to the end of the new text, so "héllo" gives {5, 0}.
    m_selection = TextRange{utf16Length(m_text), 0};
    refreshView();
}

void CustomUITextField::setFont(const std::string& name, float pointSize)
{
    m_fontName = name;
    m_fontSize = pointSize;
}

void CustomUITextField::setTextColor(const ccColor3B& colour)
{
    m_textColor = colour;
    m_view->setColor(colour);
}

void CustomUITextField::setSelectedRange(TextRange range)
{
    const int length = utf16Length(m_text);
    // The location is clamped first, and then the length is limited to what is left after it. With
    // 5 units, {3, 10} becomes {3, 2} and {-1, 2} becomes {0, 2}.
    range.location = std::clamp(range.location, 0, length);
    range.length = std::clamp(range.length, 0, length - range.location);
    m_selection = range;
}

int CustomUITextField::utf16Length(const std::string& utf8)
{
    int units = 0;
    // The loop steps by each lead byte's size and adds its units: "a😀" is 1 + 4 bytes, giving 1 +
    // 2 = 3 units.
    for (size_t i = 0; i < utf8.size(); i += characterBytes(static_cast<unsigned char>(utf8[i])))
        units += unitsOfCharacter(static_cast<unsigned char>(utf8[i]));
    return units;
}

// The byte where the character holding the unit starts; a unit inside a pair ends it.
size_t CustomUITextField::byteOffset(int units) const
{
    size_t i = 0;
    int walked = 0;
    while (i < m_text.size() && walked < units) {
        const auto lead = static_cast<unsigned char>(m_text[i]);
        walked += unitsOfCharacter(lead);
        i += characterBytes(lead);
    }
    // A truncated last character can step past the end, so the offset is capped at the text's
    // size.
    return std::min(i, m_text.size());
}

void CustomUITextField::refreshView()
{
    // The field shows what was typed, with the caret at the end of the selection.
    m_view->setString((m_text + (m_firstResponder ? "|" : "")).c_str());
}

// ---------------------------------------------------------------- responder

bool CustomUITextField::becomeFirstResponder()
{
    // A field that is already editing returns true without asking the delegate again.
    if (m_firstResponder)
        return true;
    if (m_delegate && !m_delegate->textFieldShouldBeginEditing(this))
        return false;
    m_firstResponder = true;
    // Editing always starts with the caret at the end of the text, as setText leaves it.
    m_selection = TextRange{utf16Length(m_text), 0};
    refreshView();
    host::TextInput::start();
    // Host keys and text now come to this field, and resignFirstResponder gives them back to the
    // surface view.
    host::RunLoop::main().setInputListener(this);
    if (EAGLView* surface = EAGLView::sharedEGLView())
        surface->postKeyboardNotifications(true);
    return true;
}

void CustomUITextField::resignFirstResponder()
{
    if (!m_firstResponder)
        return;
    // The delegate can refuse, and then the field stays first responder and keeps the input.
    if (m_delegate && !m_delegate->textFieldShouldEndEditing(this))
        return;
    m_firstResponder = false;
    refreshView();
    host::TextInput::stop();
    EAGLView* surface = EAGLView::sharedEGLView();
    // When there is no surface view, the listener becomes null.
    host::RunLoop::main().setInputListener(surface);
    if (surface)
        surface->postKeyboardNotifications(false);
}

// ---------------------------------------------------------------- editing

bool CustomUITextField::replace(TextRange range, const std::string& replacement)
{
    if (m_delegate && !m_delegate->shouldChangeCharactersInRange(this, range, replacement))
        return false;
    // Unit bounds are turned into byte offsets. For "a😀b", the range {1, 2} covers bytes 1 to 5,
    // which is the whole emoji.
    const size_t from = byteOffset(range.location);
    const size_t to = byteOffset(range.location + range.length);
    m_text.replace(from, to - from, replacement);
    // The caret lands just after the inserted text, measured in its UTF-16 units.
    m_selection = TextRange{range.location + utf16Length(replacement), 0};
    refreshView();
    // This is called after the view refresh, so the delegate reads the new text.
    if (m_delegate)
        m_delegate->textChanged(this);
    return true;
}

void CustomUITextField::insertText(const std::string& utf8)
{
    // Empty input makes no change and asks nothing of the delegate.
    if (!utf8.empty())
        replace(m_selection, utf8);
}

void CustomUITextField::paste(const std::string& utf8)
{
    insertText(utf8);
}

void CustomUITextField::deleteBackward()
{
    TextRange range = m_selection;
    // An empty selection deletes the character before the caret; otherwise the selection itself is
    // removed.
    if (range.length == 0) {
        if (range.location == 0)
            return;
        // The character before the caret, one or two units.
        const size_t end = byteOffset(range.location);
        size_t start = end;
        // The loop walks back over continuation bytes (10xxxxxx). For "a😀" with the caret at 3,
        // end is 5, the loop stops at 2, and the decrement below reaches the lead at 1. That gives
        // 2 units and location 1.
        while (start > 0 && (static_cast<unsigned char>(m_text[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0)
            --start;
        range.length = utf16Length(m_text.substr(start, end - start));
        range.location -= range.length;
    }
    replace(range, std::string());
}

// ---------------------------------------------------------------- host input

void CustomUITextField::onTouches(host::TouchPhase phase, int count, const int64_t ids[], const float xs[],
                                  const float ys[])
{
    // Touches go on to the surface view even while editing.
    if (EAGLView* surface = EAGLView::sharedEGLView())
        surface->onTouches(phase, count, ids, xs, ys);
}

void CustomUITextField::onKey(int32_t keycode, bool down)
{
    // Key releases are ignored, and keys act only while editing.
    if (!down || !m_firstResponder)
        return;
    if (keycode == SDLK_BACKSPACE) {
        deleteBackward();
    } else if (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) {
        // Return only asks the delegate, which may then make the field resign.
        if (m_delegate)
            m_delegate->textFieldShouldReturn(this);
    } else if (keycode == SDLK_v && host::TextInput::isControlHeld()) {
        paste(host::TextInput::clipboardText());
    }
}

void CustomUITextField::onTextInput(const char* utf8)
{
    // A null text is ignored.
    if (m_firstResponder && utf8)
        insertText(utf8);
}

} // namespace extension
} // namespace engine
