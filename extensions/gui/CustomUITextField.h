// The native single-line text field the edit box hands editing to: a view over the GL view
// with its frame in view points (origin top left), drawn by the engine as a label while shown.
// As first responder it takes the host's keyboard input (SDL text input): typed text,
// Backspace, Enter as return and Ctrl+V as one replacement, each change asked of its delegate
// with lengths in UTF-16 units; touches pass on to the surface view, which lets the field go
// on a tap elsewhere.
#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"
#include "engine/platform/ios/EAGLView.h"
#include "host/Input.h"

namespace engine {
class CCLabelTTF;

namespace extension {

class CustomUITextField;

// A range of UTF-16 units.
struct TextRange
{
    int location = 0;
    int length = 0;
};

class UITextFieldDelegate
{
  public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(CustomUITextField* field) = 0;
    virtual bool textFieldShouldEndEditing(CustomUITextField* field) = 0;
    virtual bool textFieldShouldReturn(CustomUITextField* field) = 0;
    virtual bool shouldChangeCharactersInRange(CustomUITextField* field, TextRange range,
                                               const std::string& replacement) = 0;
    // The editing-changed event: the text changed while editing.
    virtual void textChanged(CustomUITextField* field) = 0;
};

class CustomUITextField : public EAGLSubview, public host::InputListener
{
  public:
    enum KeyboardType {
        kDefault = 0,
        kURL = 3,
        kNumbersAndPunctuation = 2,
        kPhonePad = 5,
        kEmailAddress = 7,
        kDecimalPad = 8
    };
    enum ReturnKeyType { kReturnDefault = 0, kReturnGo = 1, kReturnSearch = 6, kReturnSend = 7, kReturnDone = 9 };

    explicit CustomUITextField(const CCRect& frame);
    ~CustomUITextField() override;
    CustomUITextField(const CustomUITextField&) = delete;
    CustomUITextField& operator=(const CustomUITextField&) = delete;

    // The text area: the bounds inset by 5 x the GL view's scale / the content scale factor.
    CCRect textRectForBounds(const CCRect& bounds) const;
    CCRect editingRectForBounds(const CCRect& bounds) const { return textRectForBounds(bounds); }

    void setDelegate(UITextFieldDelegate* delegate) { m_delegate = delegate; }
    const CCRect& frame() const { return m_frame; }
    void setFrame(const CCRect& frame) { m_frame = frame; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& text) { m_placeholder = text; }
    const std::string& fontName() const { return m_fontName; }
    float fontSize() const { return m_fontSize; }
    void setFont(const std::string& name, float pointSize);
    ccColor3B textColor() const { return m_textColor; }
    void setTextColor(const ccColor3B& colour);

    bool isSecureTextEntry() const { return m_secureTextEntry; }
    void setSecureTextEntry(bool on) { m_secureTextEntry = on; }
    int keyboardType() const { return m_keyboardType; }
    void setKeyboardType(int type) { m_keyboardType = type; }
    int returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(int type) { m_returnKeyType = type; }
    int autocorrectionType() const { return m_autocorrectionType; }
    void setAutocorrectionType(int type) { m_autocorrectionType = type; }
    int autocapitalizationType() const { return m_autocapitalizationType; }
    void setAutocapitalizationType(int type) { m_autocapitalizationType = type; }

    // The selection in UTF-16 units (an empty one is the caret); typing replaces it.
    TextRange selectedRange() const { return m_selection; }
    void setSelectedRange(TextRange range);
    static int utf16Length(const std::string& utf8);

    // The engine node that draws the field while it is shown; its owner places it.
    CCLabelTTF* view() const { return m_view; }

    bool becomeFirstResponder();
    // EAGLSubview
    const char* className() const override { return "CustomUITextField"; }
    bool isFirstResponder() const override { return m_firstResponder; }
    void resignFirstResponder() override;

    // Editing as the keyboard does it; each asks the delegate first.
    void insertText(const std::string& utf8);
    void deleteBackward();
    void paste(const std::string& utf8);

    // host::InputListener, while first responder
    void onTouches(host::TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[]) override;
    void onKey(int32_t keycode, bool down) override;
    void onTextInput(const char* utf8) override;

  private:
    bool replace(TextRange range, const std::string& replacement);
    size_t byteOffset(int units) const;
    void refreshView();

    CCRect m_frame;
    bool m_hidden = false;
    std::string m_text;
    std::string m_placeholder;
    std::string m_fontName;
    float m_fontSize = 0.0f;
    ccColor3B m_textColor{0, 0, 0};
    bool m_secureTextEntry = false;
    int m_keyboardType = kDefault;
    int m_returnKeyType = kReturnDefault;
    int m_autocorrectionType = 0;
    int m_autocapitalizationType = 0;
    TextRange m_selection;
    bool m_firstResponder = false;
    UITextFieldDelegate* m_delegate = nullptr;
    CCLabelTTF* m_view = nullptr;
};

} // namespace extension
} // namespace engine
