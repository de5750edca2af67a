// The kit's input field: a bordered box with an optional icon and a text field, and a prompt
// (an image with a red text) that opens under the box to report a problem with the input,
// until the input changes or its editing ends.
// It is the delegate of its own text field: single spaces cannot be typed. A click anywhere on
// the box (its border, its icon, around the text) edits the field, as the box is what shows.
#pragma once

#include <memory>
#include <string>

#include "host/ui/ImageView.h"
#include "host/ui/Label.h"
#include "host/ui/TextField.h"

class JQPromptTextField;

class JQPromptTextFieldDelegate
{
  public:
    virtual ~JQPromptTextFieldDelegate() = default;
    virtual void beginEditing(JQPromptTextField&) {}
    virtual void endEditing(JQPromptTextField&) {}
    virtual void clearText(JQPromptTextField&) {}
    // Before every change of the text.
    virtual void isDidEding(JQPromptTextField&) {}
};

class JQPromptTextField : public host::ui::View, private host::ui::TextFieldDelegate
{
  public:
    // Height of the prompt image under the box.
    static constexpr float kPromptHeight = 60.0f;

    // With an icon of the size at the box's left, or none.
    JQPromptTextField(host::ui::ImageRef icon, host::ui::Size iconSize);
    ~JQPromptTextField() override { txt_->setDelegate(nullptr); }
    const char* className() const override { return "JQPromptTextField"; }

    void setContentDisplayFrame(const host::ui::Rect& rect);
    const host::ui::Rect& contentDisplayFrame() const { return contentDisplayFrame_; }

    const std::string& text() const { return txt_->text(); }
    void setText(const std::string& text) { txt_->setText(text); }
    void setPlaceholder(const std::string& text) { txt_->setPlaceholder(text); }
    void setSecureTextEntry(bool secure) { txt_->setSecureTextEntry(secure); }
    void setKeyboardType(int type) { txt_->setKeyboardType(type); }
    bool isFirstResponder() const { return txt_->isFirstResponder(); }
    bool resignFirstResponder() override { return txt_->resignFirstResponder(); }
    void setTextFont(const host::ui::Font& font);
    // Passed unchanged to the field's enabled state: YES editable, NO read-only.
    void setDisabled(bool flag) { txt_->setEnabled(flag); }

    // Opens the prompt with the text under the box and focuses the field.
    void showPrompt(const std::string& text);
    void hiddenImgvPrompt() { imgvPrompt_->setHidden(true); }
    bool isPromptShown() const { return !imgvPrompt_->isHidden(); }

    JQPromptTextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(JQPromptTextFieldDelegate* delegate) { delegate_ = delegate; }

    host::ui::TextField& field() { return *txt_; }
    host::ui::View& contentBox() { return *vContent_; }
    host::ui::ImageView* icon() { return imgvIcon_.get(); }
    host::ui::Label& promptLabel() { return *lblPrompt_; }

    void touchesBegan(const host::ui::Touch& touch) override;
    void touchesEnded(const host::ui::Touch& touch) override;

  private:
    void layoutControls();
    // Hides the prompt and shrinks the view back to the box.
    void closePrompt();
    float textHeight() const;
    bool isOnBox(const host::ui::Touch& touch) const;

    bool textFieldShouldBeginEditing(host::ui::TextField&) override { return true; }
    void textFieldDidBeginEditing(host::ui::TextField&) override;
    void textFieldDidEndEditing(host::ui::TextField&) override;
    bool textFieldShouldChange(host::ui::TextField&, size_t, size_t, const std::string& replacement) override;
    bool textFieldShouldClear(host::ui::TextField&) override;
    bool textFieldShouldReturn(host::ui::TextField&) override;

    std::shared_ptr<host::ui::View> vContent_;
    std::shared_ptr<host::ui::ImageView> imgvIcon_;
    host::ui::Size iconSize_;
    std::shared_ptr<host::ui::TextField> txt_;
    std::shared_ptr<host::ui::ImageView> imgvPrompt_;
    std::shared_ptr<host::ui::Label> lblPrompt_;
    host::ui::Rect contentDisplayFrame_;
    JQPromptTextFieldDelegate* delegate_ = nullptr;
};
