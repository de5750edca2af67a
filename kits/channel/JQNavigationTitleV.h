// The title bar of the kit's container: logo and title centred as one group, a back button
// at the left and a close button at the right, top corners rounded, a grey line below.
#pragma once

#include <memory>

#include "host/ui/Button.h"
#include "host/ui/ImageView.h"
#include "host/ui/Label.h"

class JQNavigationTitleV : public host::ui::View
{
  public:
    JQNavigationTitleV();
    const char* className() const override { return "JQNavigationTitleV"; }

    host::ui::Label& lblTitle() { return *lblTitle_; }
    host::ui::Button& btnBack() { return *btnBack_; }
    host::ui::Button& btnClose() { return *btnClose_; }
    host::ui::ImageView& logo() { return *imgvLogo_; }
    int deviceType() const { return deviceType_; }

    void layoutSubviews() override;
    void draw(host::ui::Canvas& canvas) override;

  private:
    std::shared_ptr<host::ui::ImageView> imgvLogo_;
    int deviceType_;
    std::shared_ptr<host::ui::Label> lblTitle_;
    std::shared_ptr<host::ui::Button> btnBack_;
    std::shared_ptr<host::ui::Button> btnClose_;
};
