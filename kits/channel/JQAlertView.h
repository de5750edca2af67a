// The kit window's blocking overlay: a dark box centred over the whole window with either a
// spinner and a waiting text, or an information text alone.
#pragma once

#include <memory>
#include <string>

#include "host/ui/ActivityIndicator.h"
#include "host/ui/Label.h"

class JQAlertView : public host::ui::View
{
  public:
    JQAlertView();
    const char* className() const override { return "JQAlertView"; }

    void setInfo(const std::string& text, bool isForWait);
    bool isForWait() const { return isForWait_; }

    host::ui::View& box() { return *imgvAlertBg_; }
    host::ui::ActivityIndicator& spinner() { return *act_; }
    host::ui::Label& infoLabel() { return *lblInfo_; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<host::ui::View> imgvAlertBg_;
    std::shared_ptr<host::ui::ActivityIndicator> act_;
    std::shared_ptr<host::ui::Label> lblInfo_;
    bool isForWait_ = false;
};
