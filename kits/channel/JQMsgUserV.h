// The system message's view: a dimmed layer with a centred panel holding the heading, the
// message's title, its picture, its text, the link button and the close button.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/ui/Button.h"
#include "host/ui/ImageView.h"
#include "host/ui/Label.h"
#include "kits/channel/JQClickButton.h"

class JQMsgUserV : public host::ui::View
{
  public:
    using Message = std::map<std::string, std::string>;

    JQMsgUserV();
    const char* className() const override { return "JQMsgUserV"; }

    const std::shared_ptr<const Message>& msgData() const { return msgData_; }
    // A different message fills the view anew.
    void setMsgData(const std::shared_ptr<const Message>& message);
    // The link button; null without a link.
    JQClickButton* gotoWeb() const { return gotoWeb_.get(); }
    host::ui::Button& closeBtn() { return *closeBtn_; }
    // The downloaded picture; nothing without a picture view.
    void showMsgImage(const host::ui::ImageRef& image);
    host::ui::ImageView* pictureView() const { return picture_.get(); }
    // The panel's frame in the view.
    const host::ui::Rect& panel() const { return panel_; }

    void layoutSubviews() override;
    void draw(host::ui::Canvas& canvas) override;

  private:
    void fill();

    std::shared_ptr<const Message> msgData_;
    std::shared_ptr<host::ui::Label> heading_;
    std::shared_ptr<host::ui::ImageView> logo_;
    std::shared_ptr<host::ui::Label> title_;
    std::shared_ptr<host::ui::ImageView> picture_;
    std::shared_ptr<host::ui::Label> text_;
    std::shared_ptr<JQClickButton> gotoWeb_;
    std::shared_ptr<host::ui::Button> closeBtn_;
    host::ui::Rect panel_;
};
