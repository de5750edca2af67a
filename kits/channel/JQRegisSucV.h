// The page shown right after a passport was registered: the success picture, "注册成功!", the
// invitation to bind a phone and the bind-now and later buttons the user centre wires.
#pragma once

#include <memory>

#include "host/ui/ImageView.h"
#include "kits/channel/JQAccountView.h"

class JQRegisSucV : public JQAccountView
{
  public:
    JQRegisSucV();
    const char* className() const override { return "JQRegisSucV"; }

    host::ui::Label& suc() { return *suc_; }
    host::ui::Label& msg() { return *msg_; }
    host::ui::ImageView& sucImage() { return *sucImage_; }
    JQClickButton& bindNow() { return *bindNow_; }
    JQClickButton& next() { return *next_; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<host::ui::Label> suc_;
    std::shared_ptr<host::ui::Label> msg_;
    std::shared_ptr<host::ui::ImageView> sucImage_;
    std::shared_ptr<JQClickButton> bindNow_;
    std::shared_ptr<JQClickButton> next_;
};
