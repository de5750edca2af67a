// Controls: views that track a touch and send actions for control events, with an enabled,
// highlighted and selected state.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "host/ui/View.h"

namespace host::ui {

enum class ControlEvent {
    TouchDown,
    TouchUpInside,
    TouchUpOutside,
    ValueChanged,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd
};

enum ControlState : unsigned {
    StateNormal = 0,
    StateHighlighted = 1,
    StateDisabled = 2,
    StateSelected = 4,
};

class Control : public View
{
  public:
    using Action = std::function<void(Control& sender)>;
    using View::View;
    const char* className() const override { return "UIControl"; }

    void addAction(ControlEvent event, Action action);
    void removeActions(ControlEvent event);
    // Runs the actions of the event in the order they were added.
    void sendActions(ControlEvent event);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    unsigned state() const;

    // A touch that begins on an enabled control is tracked: down highlights it and sends
    // TouchDown; the end sends TouchUpInside when it lies in the bounds, TouchUpOutside
    // otherwise.
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  private:
    std::map<ControlEvent, std::vector<Action>> actions_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    bool tracking_ = false;
};

} // namespace host::ui
