// The edit box's platform controller: owns the native text field, is its delegate, puts it over
// the GL view while editing, enforces the maximum length, forwards editing events to the
// native delegate and the Lua handler, and asks the surface view to slide for the keyboard.
#pragma once

#include <memory>

#include "extensions/gui/CustomUITextField.h"

namespace engine {
namespace extension {

class CCEditBox;
class CCEditBoxImplIOS;

class EditBoxImplIOS : public UITextFieldDelegate
{
  public:
    // Null when the field cannot be made.
    static std::unique_ptr<EditBoxImplIOS> initWithFrame(const CCRect& frame, CCEditBoxImplIOS* editBox);
    ~EditBoxImplIOS() override;

    CustomUITextField* textField() const { return m_textField.get(); }
    bool isEditState() const { return m_editState; }
    CCEditBoxImplIOS* editBox() const { return m_editBox; }

    void setPosition(const CCPoint& point);
    void setContentSize(const CCSize& size);
    void openKeyboard();
    void closeKeyboard();
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);

    // UITextFieldDelegate
    bool textFieldShouldBeginEditing(CustomUITextField* field) override;
    bool textFieldShouldEndEditing(CustomUITextField* field) override;
    bool textFieldShouldReturn(CustomUITextField* field) override;
    bool shouldChangeCharactersInRange(CustomUITextField* field, TextRange range,
                                       const std::string& replacement) override;
    void textChanged(CustomUITextField* field) override;

  private:
    EditBoxImplIOS(std::unique_ptr<CustomUITextField> field, CCEditBoxImplIOS* editBox);
    // The edit box, kept alive to the end of the frame: a listener may drop it meanwhile.
    CCEditBox* keptEditBox() const;
    void sendScriptEvent(const char* name);

    std::unique_ptr<CustomUITextField> m_textField;
    bool m_editState = false;
    CCEditBoxImplIOS* m_editBox;
    bool m_reMeasurePending = false;
};

} // namespace extension
} // namespace engine
