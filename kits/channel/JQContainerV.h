// The screen container of the kit's user centre: the title bar, one content view at a time
// under it and the kit's version label; it lifts itself when the keyboard would cover the
// field being edited.
#pragma once

#include <memory>

#include "host/ui/Keyboard.h"
#include "host/ui/Label.h"
#include "kits/channel/JQNavigationTitleV.h"

// What a content view tells the container about the field being edited.
class JQContainerSubviewProtocol
{
  public:
    virtual ~JQContainerSubviewProtocol() = default;
    // The subview being edited now, or null.
    virtual host::ui::View* findFirstResponder() = 0;
    // Its frame in the container's coordinates; the zero rectangle when none is edited.
    virtual host::ui::Rect findFirstResponderRect() = 0;
};

// The kit version shown after "v" and sent by the requests.
extern const char* const kJQSdkVersion;

class JQContainerV : public host::ui::View
{
  public:
    JQContainerV();
    ~JQContainerV() override;
    const char* className() const override { return "JQContainerV"; }

    void setTitle(const std::string& text);
    void addBackBtnClickedTarget(host::ui::Control::Action action);
    // Shows the view (a content view of the kit) as the content; transition 0 none, 1 a push
    // from the left, any other a push from the right.
    void setContentView(const std::shared_ptr<host::ui::View>& view, int transitionType);
    const std::shared_ptr<host::ui::View>& contentView() const { return vContent_; }
    void hideKeyboard();

    const std::shared_ptr<JQNavigationTitleV>& navTitle() const { return navTitle_; }
    void setNavTitle(const std::shared_ptr<JQNavigationTitleV>& title);
    host::ui::Label& versionLabel() { return *verlable_; }

    void layoutSubviews() override;
    void touchesBegan(const host::ui::Touch& touch) override { tapped(); }
    void tapped() { hideKeyboard(); }

    void keyboardWillShow(const host::ui::KeyboardInfo& info);
    void keyboardWillHide(const host::ui::KeyboardInfo& info);

  private:
    JQContainerSubviewProtocol* content() const;

    std::shared_ptr<host::ui::View> vContent_;
    std::shared_ptr<host::ui::Label> verlable_;
    std::shared_ptr<JQNavigationTitleV> navTitle_;
    int showToken_ = 0;
    int hideToken_ = 0;
};
