// A one-line text field. Tapping it takes the keyboard; typed, pasted and deleted text is
// offered to the delegate first; a clear button shows at the right end while editing a
// non-empty text; secure entry shows bullets.
#pragma once

#include <string>

#include "host/ui/Control.h"

namespace host::ui {

class TextField;

class TextFieldDelegate
{
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual void textFieldDidEndEditing(TextField&) {}
    // Before the bytes [location, location + length) of the text become `replacement`.
    virtual bool textFieldShouldChange(TextField&, size_t location, size_t length, const std::string& replacement)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class ClearButtonMode { Never, WhileEditing, Always };
enum class ReturnKey { Default, Done };

class TextField : public Control
{
  public:
    // Width of the clear button at the right end.
    static constexpr float kClearButtonWidth = 22.0f;

    using Control::Control;
    const char* className() const override { return "UITextField"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text) { text_ = text; }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& text) { placeholder_ = text; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    void setTextColor(const Color& color) { textColor_ = color; }
    // Whether a placeholder too wide for the field is drawn in a smaller font until it fits.
    bool adjustsFontSizeToFit() const { return adjusts_; }
    void setAdjustsFontSizeToFit(bool adjusts) { adjusts_ = adjusts; }
    ClearButtonMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(ClearButtonMode mode) { clearMode_ = mode; }
    ReturnKey returnKey() const { return returnKey_; }
    void setReturnKey(ReturnKey key) { returnKey_ = key; }
    int keyboardType() const { return keyboardType_; }
    void setKeyboardType(int type) { keyboardType_ = type; }
    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isEditing() const { return isFirstResponder(); }

    // Text entry at the end of the text, each asked of the delegate; false when refused.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // The clear button: asks the delegate, then empties the text.
    bool clear();
    // The return key.
    void pressReturn();
    bool isClearButtonShown() const;

    void touchesEnded(const Touch& touch) override;
    void draw(Canvas& canvas) override;
    // The text (bullets for secure entry), or the placeholder in brackets when empty.
    std::string dumpTexts() const override;
    std::string displayedText() const;

  private:
    // The width of the part of the field that shows: a superview that clips may cut its
    // right end, and the clear button and text stay inside what shows.
    float visibleWidth() const;
    bool change(size_t location, size_t length, const std::string& replacement);

    std::string text_;
    std::string placeholder_;
    bool secure_ = false;
    Font font_ = Font::system(17);
    Color textColor_ = Color::rgb(0, 0, 0);
    ClearButtonMode clearMode_ = ClearButtonMode::Never;
    ReturnKey returnKey_ = ReturnKey::Default;
    int keyboardType_ = 0;
    bool adjusts_ = false;
    TextFieldDelegate* delegate_ = nullptr;
};

} // namespace host::ui
