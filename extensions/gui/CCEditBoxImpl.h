// The platform side of the edit box: the operations an edit box asks of its native text field.
#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"
#include "engine/base/ccWeakRef.h"
#include "extensions/gui/CCEditBox.h"

namespace engine {
namespace extension {

// Abstract platform side of the edit box. CCEditBox forwards each setter to it, and the
// implementation keeps a plain pointer back to the box it serves.
class CCEditBoxImpl
{
  public:
    // m_editBox is not reference-counted. The box deletes its implementation in its own
    // destructor, so the pointer stays valid for the implementation's lifetime.
    explicit CCEditBoxImpl(CCEditBox* editBox) : m_editBox(editBox) {}
    virtual ~CCEditBoxImpl() = default;

    virtual bool initWithSize(const CCSize& size) = 0;
    virtual void setFont(const char* fontName, int fontSize) = 0;
    virtual void setFontColor(const ccColor3B& colour) = 0;
    virtual void setPlaceholderFont(const char* fontName, int fontSize) = 0;
    virtual void setPlaceholderFontColor(const ccColor3B& colour) = 0;
    virtual void setInputMode(int inputMode) = 0;
    virtual void setInputFlag(int inputFlag) = 0;
    virtual void setMaxLength(int maxLength) = 0;
    virtual int getMaxLength() = 0;
    virtual void setReturnType(int returnType) = 0;
    virtual bool isEditing() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    // A positive distance lifts the view and a negative one lowers it: CCEditBox passes
    // m_adjustHeight on show and its negation on hide.
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const CCPoint& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const CCSize& size) = 0;
    virtual void setAnchorPoint(const CCPoint& anchorPoint) = 0;
    virtual void visit() = 0;
    virtual void onEnter() = 0;
    // CCEditBox never calls this itself. In the iOS implementation it hides the field and restores
    // the idle labels.
    virtual void onEndEditing() = 0;

    // This is kept separately from the box's own delegate; CCEditBox::setDelegate sets both.
    void setDelegate(CCEditBoxDelegate* delegate) { m_delegate = delegate; }
    CCEditBoxDelegate* getDelegate() { return m_delegate; }
    CCEditBox* getCCEditBox() { return m_editBox; }

  protected:
    WeakRef<CCEditBoxDelegate> m_delegate; // not retained; null once its object is deleted
    CCEditBox* m_editBox;
};

} // namespace extension
} // namespace engine
