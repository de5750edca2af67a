// The text input widget: its visible and interactive part is an edit box (a native text field
// over a nine-slice background) to which it forwards text, placeholder, font, limits and modes.
// It also keeps an engine text field, never shown, whose IME flags it exposes; that field,
// UICCTextField, is a class of its own with a maximum length and a one-character password mask.
#pragma once

#include <string>

#include "engine/runtime/CCTextFieldTTF.h"
#include "extensions/gui/CCEditBox.h"
#include "extensions/gui/UIWidget.h"

namespace engine {
namespace extension {

// The listener kinds of the text field: a target's member operation per event.
typedef void (CCObject::*SEL_TextFieldEvent)(CCObject* sender, int event);
typedef void (CCObject::*SEL_TextFieldAttachWithIMEEvent)(CCObject* sender);
typedef void (CCObject::*SEL_TextFieldDetachWithIMEEvent)(CCObject* sender);
typedef void (CCObject::*SEL_TextFieldInsertTextEvent)(CCObject* sender);
typedef void (CCObject::*SEL_TextFieldDeleteBackwardEvent)(CCObject* sender);

class UICCTextField : public CCTextFieldTTF, public CCTextFieldDelegate {
public:
    // Null when the label cannot be made; a null placeholder leaves it empty.
    static UICCTextField* create(const char* placeholder, const char* fontName, float fontSize);

    void onEnter() override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    bool onTextFieldAttachWithIME(CCTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(CCTextFieldTTF* sender) override;
    bool onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int length) override;
    bool onTextFieldDeleteBackward(CCTextFieldTTF* sender, const char* text, int length) override;

    void openIME() { attachWithIME(); }
    void closeIME() { detachWithIME(); }
    void setMaxLengthEnabled(bool enabled) { m_maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return m_maxLengthEnabled; }
    void setMaxLength(int length) { m_maxLength = length; }
    int getMaxLength() const { return m_maxLength; }
    int getCharCount() override { return CCTextFieldTTF::getCharCount(); }
    void setPasswordEnabled(bool enabled) { m_passwordEnabled = enabled; }
    bool isPasswordEnabled() const { return m_passwordEnabled; }
    // Only one printable character other than space is taken.
    void setPasswordStyleText(const char* text);
    const char* getPasswordStyleText() const { return m_passwordStyleText.c_str(); }
    // Shows one mask per byte of `text`; the input itself is unchanged.
    void setPasswordText(const char* text);
    // The label's shown text (the mask in password mode).
    const char* getDisplayedString() { return CCLabelTTF::getString(); }

    void setAttachWithIME(bool value) { m_attachWithIME = value; }
    bool getAttachWithIME() const { return m_attachWithIME; }
    void setDetachWithIME(bool value) { m_detachWithIME = value; }
    bool getDetachWithIME() const { return m_detachWithIME; }
    void setInsertText(bool value) { m_insertText = value; }
    bool getInsertText() const { return m_insertText; }
    void setDeleteBackward(bool value) { m_deleteBackward = value; }
    bool getDeleteBackward() const { return m_deleteBackward; }

private:
    bool m_maxLengthEnabled = false;
    int m_maxLength = 0;
    bool m_passwordEnabled = false;
    std::string m_passwordStyleText = "*";
    bool m_attachWithIME = false;
    bool m_detachWithIME = false;
    bool m_insertText = false;
    bool m_deleteBackward = false;
};

class UITextField : public UIWidget, public CCEditBoxDelegate {
public:
    ~UITextField() override;
    static UITextField* create();
    // A built field stays as it is: building again would orphan its edit box and children.
    bool init() override;
    void initRenderer() override;
    void update(float) override {}

    void setAnchorPoint(const CCPoint& anchor) override;
    void setColor(const ccColor3B& color) override;
    void setOpacity(unsigned char opacity) override;
    // Opens the keyboard at once; the widget takes no press and sends no touch event.
    bool onTouchBegan(const CCPoint& point) override;
    CCNode* getValidNode() override { return m_editBox; }
    const CCSize& getContentSize() override;
    const char* getDescription() const override { return "TextField"; }
    // Closes the keyboard.
    void didNotSelectSelf();

    void setText(const char* text);
    const char* getStringValue();
    void setPlaceHolder(const char* text);
    void setFontSize(int size);
    void setFontName(const char* name);
    void setInputType(int mode);
    void setMaxLength(int length);
    int getMaxLength();
    // Both stay on whatever is asked: a field is always limited and, once asked, masked.
    void setMaxLengthEnabled(bool) {}
    bool isMaxLengthEnabled() const { return true; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return true; }
    void setPasswordStyleText(const char* text) { m_passwordStyleText = text ? text : ""; }
    const char* getPasswordStyleText() const { return m_passwordStyleText.c_str(); }
    void setTouchSize(const CCSize& size);
    const CCSize getTouchSize() const { return CCSize(m_touchWidth, m_touchHeight); }
    void attachWithIME();
    void setBgSpriteVisible(bool visible);
    CCEditBox* getEditBox() const { return m_editBox; }
    UICCTextField* getInnerTextField() const { return m_textFieldRenderer; }

    bool getAttachWithIME() const { return m_textFieldRenderer->getAttachWithIME(); }
    void setAttachWithIME(bool value) { m_textFieldRenderer->setAttachWithIME(value); }
    bool getDetachWithIME() const { return m_textFieldRenderer->getDetachWithIME(); }
    void setDetachWithIME(bool value) { m_textFieldRenderer->setDetachWithIME(value); }
    bool getInsertText() const { return m_textFieldRenderer->getInsertText(); }
    void setInsertText(bool value) { m_textFieldRenderer->setInsertText(value); }
    bool getDeleteBackward() const { return m_textFieldRenderer->getDeleteBackward(); }
    void setDeleteBackward(bool value) { m_textFieldRenderer->setDeleteBackward(value); }

    // The edit box's notifications are not passed on.
    void editBoxEditingDidBegin(CCEditBox*) override {}
    void editBoxEditingDidEnd(CCEditBox*) override {}
    void editBoxTextChanged(CCEditBox*, const std::string&) override {}
    void editBoxReturn(CCEditBox*) override {}

    // The field sends no events: its listeners are accepted and never called.
    void addEventListenerTextField(CCObject*, SEL_TextFieldEvent) {}
    void addAttachWithIMEEvent(CCObject*, SEL_TextFieldAttachWithIMEEvent) {}
    void addDetachWithIMEEvent(CCObject*, SEL_TextFieldDetachWithIMEEvent) {}
    void addInsertTextEvent(CCObject*, SEL_TextFieldInsertTextEvent) {}
    void addDeleteBackwardEvent(CCObject*, SEL_TextFieldDeleteBackwardEvent) {}

protected:
    UIWidget* newCloneInstance() override { return UITextField::create(); }
    void copyKindProperties(UIWidget* source) override;

private:
    // Fits the edit box to the widget after its text or font changed.
    void adaptRenderers();

    UICCTextField* m_textFieldRenderer = nullptr;
    CCEditBox* m_editBox = nullptr;
    float m_touchWidth = 0;
    float m_touchHeight = 0;
    bool m_useTouchArea = false;
    std::string m_passwordStyleText;
    // The background's own X before the first stretch, kept so later stretches start from it.
    float m_backgroundBaseX = 0;
};

}  // namespace extension
}  // namespace engine
