// EGLTouchDelegate, what the GL view hands its touch sets to, and CCTouchDispatcher, which
// receives them and hands them to the registered touch delegates. The director owns one
// dispatcher and makes it the GL view's touch delegate.
//
// So far only the switch that lets touches through and the removal of all delegates exist;
// delegate registration and the dispatch itself arrive with touch handling.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCSet;
class CCEvent;

class EGLTouchDelegate {
public:
    virtual void touchSetBegan(CCSet* touches, CCEvent* event) = 0;
    virtual void touchSetMoved(CCSet* touches, CCEvent* event) = 0;
    virtual void touchSetEnded(CCSet* touches, CCEvent* event) = 0;
    virtual void touchSetCancelled(CCSet* touches, CCEvent* event) = 0;
    virtual ~EGLTouchDelegate() {}
};

class CCTouchDispatcher : public CCObject, public EGLTouchDelegate {
public:
    CCTouchDispatcher() = default;
    ~CCTouchDispatcher() override = default;

    // Turns dispatching on; always succeeds.
    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // While off, incoming touch sets are dropped.
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }

    // No delegate can be registered yet, so incoming touch sets reach nobody.
    void touchSetBegan(CCSet* touches, CCEvent* event) override {}
    void touchSetMoved(CCSet* touches, CCEvent* event) override {}
    void touchSetEnded(CCSet* touches, CCEvent* event) override {}
    void touchSetCancelled(CCSet* touches, CCEvent* event) override {}

    // Forgets every registered delegate. None can be registered yet, so this has nothing to do.
    void removeAllDelegates();

private:
    bool m_bDispatchEvents = false;
};

}  // namespace engine
