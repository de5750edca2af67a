// The interfaces between touches and their receivers: CCTouchDelegate, what layers, menus and
// widgets implement to hear touches from the touch dispatcher (one touch at a time when
// registered as targeted, whole sets when registered as standard), and EGLTouchDelegate, what
// the GL view hands its touch sets to (the touch dispatcher).
#pragma once

namespace engine {

class CCEvent;
class CCSet;
class CCTouch;

// Every delegate registered with the dispatcher must also be a CCObject: its handler keeps a
// reference to it. The event argument is always null.
class CCTouchDelegate
{
  public:
    CCTouchDelegate() {}
    virtual ~CCTouchDelegate() {}

    // Targeted delegates: true claims the touch, so its later phases come here too.
    virtual bool ccTouchBegan(CCTouch* touch, CCEvent* event) { return false; }
    virtual void ccTouchMoved(CCTouch* touch, CCEvent* event) {}
    virtual void ccTouchEnded(CCTouch* touch, CCEvent* event) {}
    virtual void ccTouchCancelled(CCTouch* touch, CCEvent* event) {}

    // Standard delegates: every touch left over by the targeted delegates.
    virtual void ccMultiTouchBegan(CCSet* touches, CCEvent* event) {}
    virtual void ccMultiTouchMoved(CCSet* touches, CCEvent* event) {}
    virtual void ccMultiTouchEnded(CCSet* touches, CCEvent* event) {}
    virtual void ccMultiTouchCancelled(CCSet* touches, CCEvent* event) {}
};

class EGLTouchDelegate
{
  public:
    virtual void touchSetBegan(CCSet* touches, CCEvent* event) = 0;
    virtual void touchSetMoved(CCSet* touches, CCEvent* event) = 0;
    virtual void touchSetEnded(CCSet* touches, CCEvent* event) = 0;
    virtual void touchSetCancelled(CCSet* touches, CCEvent* event) = 0;
    virtual ~EGLTouchDelegate() {}
};

} // namespace engine
