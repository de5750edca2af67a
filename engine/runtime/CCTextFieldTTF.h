// CCTextFieldTTF: the engine's text field, a platform-rendered label that shows the typed
// text (or its placeholder, in the placeholder colour, while empty), counts and deletes whole
// UTF-8 characters, can mask its text, and lets an optional CCTextFieldDelegate veto or take
// over each step. Return ends input: the field lets the keyboard go.
#pragma once

#include <string>

#include "engine/render/CCLabelTTF.h"
#include "engine/runtime/CCIMEDelegate.h"

namespace engine {

class CCTextFieldTTF;

// Each answer true means: vetoed, or handled by the delegate itself.
class CCTextFieldDelegate
{
  public:
    virtual ~CCTextFieldDelegate() {}
    virtual bool onTextFieldAttachWithIME(CCTextFieldTTF* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(CCTextFieldTTF* sender) { return false; }
    virtual bool onTextFieldInsertText(CCTextFieldTTF* sender, const char* text, int length) { return false; }
    virtual bool onTextFieldDeleteBackward(CCTextFieldTTF* sender, const char* deleted, int length) { return false; }
    virtual bool onTextFieldDraw(CCTextFieldTTF* sender) { return false; }
};

class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate
{
  public:
    CCTextFieldTTF();
    ~CCTextFieldTTF() override;

    // A new autoreleased field showing the placeholder, or null when the label cannot be made.
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions, int alignment,
                                                    const char* fontName, float fontSize);
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, int alignment, const char* fontName,
                             float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    // The typed text, never the placeholder or the mask.
    void setString(const char* text) override;
    const char* getString() override { return m_inputText.c_str(); }

    // Attach opens the keyboard, detach closes it; each only when the dispatcher agrees.
    bool attachWithIME() override;
    bool detachWithIME() override;
    virtual CCTextFieldDelegate* getTextFieldDelegate() { return m_pDelegate; }
    virtual void setTextFieldDelegate(CCTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    // UTF-8 characters of the input.
    virtual int getCharCount() { return m_nCharCount; }
    virtual const ccColor3B& getColorSpaceHolder() { return m_ColorSpaceHolder; }
    virtual void setColorSpaceHolder(const ccColor3B& color) { m_ColorSpaceHolder = color; }
    // Null gives an empty placeholder.
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder() { return m_placeHolder.c_str(); }
    // Masks the shown text with one bullet per byte of it.
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry() { return m_bSecureTextEntry; }

    bool canAttachToIME() override;
    bool canDetachFromIME() override;
    // Appends text up to its first newline; a newline then ends input.
    void insertText(const char* text, int length) override;
    // Removes the last whole UTF-8 character.
    void deleteBackward() override;
    const char* getCurrentText() override { return m_inputText.c_str(); }

    void draw() override;

  private:
    WeakRef<CCTextFieldDelegate> m_pDelegate; // not retained; null once its object is deleted
    int m_nCharCount = 0;
    std::string m_inputText;
    std::string m_placeHolder;
    ccColor3B m_ColorSpaceHolder{127, 127, 127};
    bool m_bSecureTextEntry = false;
};

} // namespace engine
