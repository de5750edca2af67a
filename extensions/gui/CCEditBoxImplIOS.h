// The edit box's implementation on the surface view: converts engine units to view points,
// drives the platform controller and its text field, and keeps two labels (text and
// placeholder) that stand in for the field while it is not editing.
#pragma once

#include <memory>

#include "engine/base/ccRetainedRef.h"
#include "extensions/gui/CCEditBoxImpl.h"

namespace engine {
class CCLabelTTF;

namespace extension {

class EditBoxImplIOS;

class CCEditBoxImplIOS : public CCEditBoxImpl
{
  public:
    explicit CCEditBoxImplIOS(CCEditBox* editBox);
    ~CCEditBoxImplIOS() override;

    bool initWithSize(const CCSize& size) override;
    void setFont(const char* fontName, int fontSize) override;
    void setFontColor(const ccColor3B& colour) override;
    void setPlaceholderFont(const char* fontName, int fontSize) override {}
    void setPlaceholderFontColor(const ccColor3B& colour) override;
    void setInputMode(int inputMode) override;
    void setInputFlag(int inputFlag) override;
    void setMaxLength(int maxLength) override { m_maxTextLength = maxLength; }
    int getMaxLength() override { return m_maxTextLength; }
    void setReturnType(int returnType) override;
    bool isEditing() override;
    void setText(const char* text) override;
    const char* getText() override;
    void setPlaceHolder(const char* text) override;
    void doAnimationWhenKeyboardMove(float duration, float distance) override;
    void openKeyboard() override;
    void closeKeyboard() override;
    void setPosition(const CCPoint& position) override;
    void setVisible(bool visible) override {}
    void setContentSize(const CCSize& size) override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    void visit() override {}
    void onEnter() override;
    void onEndEditing() override;

    CCLabelTTF* label() const { return m_label.get(); }
    CCLabelTTF* placeholderLabel() const { return m_labelPlaceHolder.get(); }
    EditBoxImplIOS* systemControl() const { return m_systemControl.get(); }
    bool isRetina() const { return m_inRetinaMode; }

  private:
    void initInactiveLabels(const CCSize& size);
    void setInactiveText(const char* text);
    void adjustTextFieldPosition();
    float retinaFactor() const { return m_inRetinaMode ? 2.0f : 1.0f; }

    // Held: they are children of the box, which a script may remove.
    RetainedRef<CCLabelTTF> m_label;
    RetainedRef<CCLabelTTF> m_labelPlaceHolder;
    CCSize m_contentSize;
    CCPoint m_position;
    CCPoint m_anchorPoint{0.5f, 0.5f};
    std::unique_ptr<EditBoxImplIOS> m_systemControl;
    int m_maxTextLength = -1;
    bool m_inRetinaMode;
};

} // namespace extension
} // namespace engine
