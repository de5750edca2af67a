// The heads-up display: a dark rounded box with a spinner left of a caption, centred over the
// view it is shown on.
#pragma once

#include <memory>
#include <string>

#include "host/ui/ActivityIndicator.h"
#include "host/ui/Label.h"

namespace host::ui {

class Hud : public View
{
  public:
    Hud();
    const char* className() const override { return "Hud"; }

    void setCaption(const std::string& caption)
    {
        caption_->setText(caption);
        setNeedsLayout();
    }
    const std::string& caption() const { return caption_->text(); }
    ActivityIndicator& activity() { return *activity_; }

    // Shows the HUD on the view (leaving where it was before), centred.
    void showOn(View& parent);
    void hide() { removeFromSuperview(); }
    bool isShown() const { return superview() != nullptr; }

    void layoutSubviews() override;
    std::string dumpTexts() const override { return caption_->text(); }

  private:
    std::shared_ptr<ActivityIndicator> activity_;
    std::shared_ptr<Label> caption_;
};

} // namespace host::ui
