// The update prompt's controller: lays its JQUpdateV over the kit window's root view and runs
// the update or the cancellation when a button is pressed, then takes itself away.
#pragma once

#include <memory>
#include <string>

#include "host/ui/ViewController.h"
#include "kits/channel/JQUpdateV.h"

class JQUpdateVC : public host::ui::ViewController
{
  public:
    const char* className() const override { return "JQUpdateVC"; }

    void showOnlyUpdateWithInfo(const std::string& text);
    void showUpdateAndCancelWithInfo(const std::string& text);
    void showOnlyCancelWithInfo(const std::string& text);
    void btnUpdateClicked();
    void btnCancelClicked();
    // Before the interface turns: a plain fade on the view's superview instead of animations.
    void willRotate();

    JQUpdateV& updateView();

  protected:
    host::ui::View::Ref loadView() override;

  private:
    void dismiss();

    std::shared_ptr<JQUpdateV> updateView_;
};
