// Touch tracking and target actions of controls.
#include "host/ui/Control.h"

namespace host::ui {

void Control::addAction(ControlEvent event, Action action)
{
    // Empty actions are dropped here, so sendActions can call every stored action without checking
    // it.
    if (action)
        actions_[event].push_back(std::move(action));
}

void Control::removeActions(ControlEvent event)
{
    actions_.erase(event);
}

void Control::sendActions(ControlEvent event)
{
    auto it = actions_.find(event);
    if (it == actions_.end())
        return;
    // A copy, and the control kept alive: an action may remove actions or this control.
    const std::vector<Action> list = it->second;
    const Ref keep = shared_from_this();
    for (const Action& action : list)
        action(*this);
}

unsigned Control::state() const
{
    unsigned s = StateNormal;
    if (highlighted_)
        s |= StateHighlighted;
    if (!enabled_)
        s |= StateDisabled;
    if (selected_)
        s |= StateSelected;
    return s;
}

void Control::touchesBegan(const Touch& touch)
{
    if (!enabled_)
        return;
    tracking_ = true;
    highlighted_ = true;
    // Tracking and highlight are set before TouchDown is sent, so its actions already see the
    // control as highlighted.
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touch& touch)
{
    // Dragging out of the bounds clears the highlight and dragging back in restores it; tracking
    // itself continues either way.
    if (tracking_)
        highlighted_ = bounds().contains(locationOf(touch));
}

void Control::touchesEnded(const Touch& touch)
{
    if (!tracking_)
        return;
    tracking_ = false;
    highlighted_ = false;
    // Both flags are cleared before the actions run; an end that follows a cancel, or a touch that
    // began while disabled, sends nothing.
    sendActions(bounds().contains(locationOf(touch)) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touch& touch)
{
    // A cancelled touch sends no action at all, not even TouchUpOutside.
    tracking_ = false;
    highlighted_ = false;
}

} // namespace host::ui
