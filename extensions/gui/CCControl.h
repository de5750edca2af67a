// The base of the touch controls: a colour layer with a control state, enabled / selected /
// highlighted flags, and control events sent to native target-action pairs and to at most one
// Lua handler per event.
#pragma once

#include <map>

#include "engine/render/CCLayer.h"
#include "extensions/gui/CCInvocation.h"

namespace engine {
class CCArray;
class CCDictionary;
class CCTouch;

namespace extension {

// Control events: bits of a mask, dispatched from the lowest to the highest.
enum {
    CCControlEventTouchDown = 1 << 0,
    CCControlEventTouchDragInside = 1 << 1,
    CCControlEventTouchDragOutside = 1 << 2,
    CCControlEventTouchDragEnter = 1 << 3,
    CCControlEventTouchDragExit = 1 << 4,
    CCControlEventTouchUpInside = 1 << 5,
    CCControlEventTouchUpOutside = 1 << 6,
    CCControlEventTouchCancel = 1 << 7,
    CCControlEventValueChanged = 1 << 8,
};
typedef unsigned int CCControlEvent;
constexpr int kControlEventTotalNumber = 9;

enum {
    CCControlStateNormal = 1 << 0,
    CCControlStateHighlighted = 1 << 1,
    CCControlStateDisabled = 1 << 2,
    CCControlStateSelected = 1 << 3,
};
typedef int CCControlState;

class CCControl : public CCLayerRGBA
{
  public:
    CCControl() = default;
    ~CCControl() override;
    static CCControl* create();

    bool init() override;
    void registerWithTouchDispatcher() override;

    virtual CCControlState getState() { return m_state; }
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() { return m_enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() { return m_selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() { return m_highlighted; }
    // Lays the control's parts out again; nothing in the base.
    virtual void needsLayout() {}

    // Native listeners of each event bit first, then its Lua handler; lowest bit first.
    virtual void sendActionsForControlEvents(CCControlEvent controlEvents);
    virtual void addTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                     CCControlEvent controlEvents);
    // A null target or action matches any; both null empties the events' lists.
    virtual void removeTargetWithActionForControlEvents(CCObject* target, SEL_CCControlHandler action,
                                                        CCControlEvent controlEvents);
    // The touch in the control's node space.
    virtual CCPoint getTouchLocation(CCTouch* touch);
    // Whether the touch falls in the control's bounding box; false without a parent.
    virtual bool isTouchInside(CCTouch* touch);
    // False when an ancestor is hidden (the control's own visibility is not looked at).
    bool hasVisibleParents();

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

    // The Lua handler of one event value; a replaced or removed handler is released.
    void addHandleOfControlEvent(int handler, CCControlEvent controlEvent);
    void removeHandleOfControlEvent(CCControlEvent controlEvent);
    // The handler stored under an event value, 0 when none.
    int getHandleOfControlEvent(CCControlEvent controlEvent) const;

  protected:
    // The invocation list of one event bit, made on first use.
    CCArray* invocationListForEvent(CCControlEvent controlEvent);
    void addInvocationForEvent(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);
    void removeInvocationsForEvent(CCObject* target, SEL_CCControlHandler action, CCControlEvent controlEvent);
    void releaseLuaHandlers();

    bool m_opacityModifyRGB = false;
    CCControlState m_state = CCControlStateNormal;
    bool m_enabled = false;
    bool m_selected = false;
    bool m_highlighted = false;
    CCDictionary* m_dispatchTable = nullptr;
    std::map<int, int> m_luaHandlers;
};

} // namespace extension
} // namespace engine
