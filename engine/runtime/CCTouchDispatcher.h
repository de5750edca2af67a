// CCTouchDispatcher: receives the GL view's touch sets and hands them to the registered touch
// delegates. Targeted delegates come first, in ascending priority, one touch at a time; they
// may claim a touch when it begins (and then hear its later phases) and swallow it so that
// nobody after them sees it. Standard delegates then get the touches that are left, as a set.
// Registrations and removals asked for during a dispatch take effect when it ends. The
// director owns one dispatcher and makes it the GL view's touch delegate.
#pragma once

#include <vector>

#include "engine/base/CCObject.h"
#include "engine/runtime/CCTouchDelegateProtocol.h"

namespace engine {

class CCArray;
class CCTouchHandler;

// Touch phases, as handed to delegates and to script touch handlers.
enum {
    kCCTouchBegan = 0,
    kCCTouchMoved = 1,
    kCCTouchEnded = 2,
    kCCTouchCancelled = 3,
    kCCTouchMax = 4,
};

class CCTouchDispatcher : public CCObject, public EGLTouchDelegate
{
  public:
    CCTouchDispatcher();
    ~CCTouchDispatcher() override;

    // Creates the handler lists and turns dispatching on; always true.
    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    // While off, incoming touch sets are dropped (touches that began earlier never end for
    // their delegates).
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }

    // A delegate already registered in that kind's list is not added again. Among equal
    // priorities the newest registration is asked first.
    void registerStandardDelegate(CCTouchDelegate* delegate, int priority);
    void registerTargetedDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches);
    void unregisterDelegate(CCTouchDelegate* delegate);
    void unregisterAllDelegates();
    // Re-sorts both lists when the priority changes; equal priorities may change order.
    void changeDelegatePriority(int priority, CCTouchDelegate* delegate);

    virtual void touchSetBegan(CCSet* touches, CCEvent* event) override;
    virtual void touchSetMoved(CCSet* touches, CCEvent* event) override;
    virtual void touchSetEnded(CCSet* touches, CCEvent* event) override;
    virtual void touchSetCancelled(CCSet* touches, CCEvent* event) override;

  private:
    void dispatchTouches(CCSet* touches, CCEvent* event, int phase);
    void dispatchTargeted(CCSet* touches, CCSet* working, CCEvent* event, int phase);
    void applyPendingChanges();
    void insertHandlerByPriority(CCTouchHandler* handler, CCArray* array);
    void removeDelegateNow(CCTouchDelegate* delegate);
    CCTouchHandler* findHandler(CCArray* array, CCTouchDelegate* delegate) const;
    void forceAddHandler(CCTouchHandler* handler, bool targeted);

    CCArray* m_pTargetedHandlers = nullptr;
    CCArray* m_pStandardHandlers = nullptr;
    bool m_bLocked = false;
    bool m_bToAdd = false;
    bool m_bToRemove = false;
    CCArray* m_pHandlersToAdd = nullptr;
    std::vector<CCTouchDelegate*> m_delegatesToRemove; // not retained
    bool m_bToQuit = false;
    bool m_bDispatchEvents = false;
};

} // namespace engine
