// The edit box: a control button with a nine-slice background that hands editing to a native
// text field placed over it when tapped, shows its text (or placeholder) with labels while
// idle, and moves the GL view up when the keyboard would cover it.
#pragma once

#include <string>

#include "engine/base/ccWeakRef.h"
#include "engine/runtime/CCIMEDelegate.h"
#include "extensions/gui/CCControlButton.h"

namespace engine {
namespace extension {

class CCEditBox;
class CCEditBoxImpl;

enum EditBoxInputMode {
    kEditBoxInputModeAny = 0,
    kEditBoxInputModeEmailAddr,
    kEditBoxInputModeNumeric,
    kEditBoxInputModePhoneNumber,
    kEditBoxInputModeUrl,
    kEditBoxInputModeDecimal,
    kEditBoxInputModeSingleLine,
};

// One value per call, not a bit mask.
enum EditBoxInputFlag {
    kEditBoxInputFlagPassword = 0,
    kEditBoxInputFlagSensitive,
    kEditBoxInputFlagInitialCapsWord,
    kEditBoxInputFlagInitialCapsSentence,
    kEditBoxInputFlagInitialCapsAllCharacters,
};

enum KeyboardReturnType {
    kKeyboardReturnTypeDefault = 0,
    kKeyboardReturnTypeDone,
    kKeyboardReturnTypeSend,
    kKeyboardReturnTypeSearch,
    kKeyboardReturnTypeGo,
};

class CCEditBoxDelegate
{
  public:
    virtual ~CCEditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(CCEditBox* editBox) {}
    virtual void editBoxEditingDidEnd(CCEditBox* editBox) {}
    virtual void editBoxTextChanged(CCEditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(CCEditBox* editBox) = 0;
};

class CCEditBox : public CCControlButton, public CCIMEDelegate
{
  public:
    CCEditBox();
    ~CCEditBox() override;

    // Null when the initialiser fails. The pressed and disabled backgrounds are optional.
    static CCEditBox* create(const CCSize& size, CCScale9Sprite* normalSprite, CCScale9Sprite* pressedSprite = nullptr,
                             CCScale9Sprite* disabledSprite = nullptr);
    bool initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* normalSprite);

    void setDelegate(CCEditBoxDelegate* delegate);
    CCEditBoxDelegate* getDelegate() { return m_delegate; }
    // The Lua handler of the editing events; a replaced one is released.
    void registerScriptEditBoxHandler(int handler);
    void unregisterScriptEditBoxHandler();
    int getScriptEditBoxHandler() { return m_scriptEditBoxHandler; }

    void setText(const char* text);
    // What the user typed; "" without an implementation.
    const char* getText();
    void setFont(const char* fontName, int fontSize);
    void setFontName(const char* fontName);
    void setFontSize(int fontSize);
    void setFontColor(const ccColor3B& colour);
    void setPlaceholderFont(const char* fontName, int fontSize);
    void setPlaceholderFontName(const char* fontName);
    void setPlaceholderFontSize(int fontSize);
    void setPlaceholderFontColor(const ccColor3B& colour);
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() { return m_placeHolder.c_str(); }
    void setInputMode(EditBoxInputMode inputMode);
    void setInputFlag(EditBoxInputFlag inputFlag);
    void setMaxLength(int maxLength);
    int getMaxLength() { return m_maxLength; }
    void setReturnType(KeyboardReturnType returnType);

    void setPosition(const CCPoint& position) override;
    void setVisible(bool visible) override;
    void setContentSize(const CCSize& size) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void visit() override;
    void onEnter() override;
    void onExit() override;

    void touchDownAction(CCObject* sender, unsigned int controlEvent);
    CCEditBoxImpl* getImplementation() { return m_editBoxImpl; }

  protected:
    void onKeyboardWillShow(CCKeyboardNotificationInfo& info) override;
    void onKeyboardDidShow(CCKeyboardNotificationInfo& info) override {}
    void onKeyboardWillHide(CCKeyboardNotificationInfo& info) override;
    void onKeyboardDidHide(CCKeyboardNotificationInfo& info) override {}

  private:
    CCEditBoxImpl* m_editBoxImpl = nullptr;
    WeakRef<CCEditBoxDelegate> m_delegate; // not retained; null once its object is deleted
    int m_inputMode = kEditBoxInputModeSingleLine;
    int m_inputFlag = kEditBoxInputFlagInitialCapsAllCharacters;
    int m_returnType = kKeyboardReturnTypeDefault;
    std::string m_text;
    std::string m_placeHolder;
    std::string m_fontName;
    std::string m_placeholderFontName;
    int m_fontSize = -1;
    int m_placeholderFontSize = -1;
    ccColor3B m_colText{255, 255, 255};
    ccColor3B m_colPlaceHolder{166, 166, 166};
    int m_maxLength = 0;
    float m_adjustHeight = 0.0f;
    int m_scriptEditBoxHandler = 0;
};

} // namespace extension
} // namespace engine
