// The account-help page: on a white panel two icon buttons, find the account and find the
// password, with their captions, and the customer-service help line at the bottom.
#pragma once

#include <memory>

#include "kits/channel/JQAccountView.h"

class JQForgotPasswordV : public JQAccountView
{
  public:
    JQForgotPasswordV();
    const char* className() const override { return "JQForgotPasswordV"; }

    host::ui::Button& btnFindUid() { return *btnFindUid_; }
    host::ui::Button& btnFindPwd() { return *btnFindPwd_; }
    host::ui::Label& lblFindUid() { return *lblFindUid_; }
    host::ui::Label& lblFindPwd() { return *lblFindPwd_; }
    host::ui::Label& lblAdditionInfo() { return *lblAdditionInfo_; }
    const host::ui::Rect& containerFrame() const { return containerFrame_; }

    void layoutSubviews() override;
    void draw(host::ui::Canvas& canvas) override;

  private:
    host::ui::Rect containerFrame_;
    std::shared_ptr<host::ui::Button> btnFindUid_;
    std::shared_ptr<host::ui::Button> btnFindPwd_;
    std::shared_ptr<host::ui::Label> lblFindUid_;
    std::shared_ptr<host::ui::Label> lblFindPwd_;
    std::shared_ptr<host::ui::Label> lblAdditionInfo_;
};
