// CCAction: the base of every action. An action is started on a target node by the action
// manager, stepped once per frame through advance, and stopped when isDone turns true.
// Also the helper every action's layered copy starts from.
#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/ccWeakRef.h"

namespace engine {

class CCNode;

enum { kCCActionTagInvalid = -1 };

class CCAction : public CCObject
{
  public:
    CCAction() = default;
    ~CCAction() override = default;

    // Layered copy: copies the tag into the zone's object, or into a new action.
    CCObject* copyInto(CCCopyZone* zone) override;
    // Progress 0..1 for timed actions; nothing here.
    void update(float time) override;
    virtual bool isDone();
    virtual void startWithTarget(CCNode* target);
    virtual void onStop();
    // The per-frame step.
    virtual void advance(float dt);

    CCNode* getTarget() const { return m_pTarget; }
    CCNode* getOriginalTarget() const { return m_pOriginalTarget; }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }

  protected:
    // Not retained (the action manager holds the target while the action runs): both turn null
    // when the node is deleted, so an action kept past its node never hands out or steps on it.
    WeakRef<CCNode> m_pOriginalTarget; // kept after the action stops
    WeakRef<CCNode> m_pTarget;         // null once stopped
    int m_nTag = kCCActionTagInvalid;
};

// The object a layered copy writes into: the one the zone carries, or a new T. In the
// second case `local` carries the new object and `zone` points at it, so the base levels
// write into the same object. The caller owns the result (one reference).
template <class T> T* ccCopyTarget(CCCopyZone*& zone, CCCopyZone& local)
{
    if (zone && zone->m_pCopyObject)
        return static_cast<T*>(zone->m_pCopyObject);
    T* copy = new T();
    local.m_pCopyObject = copy;
    zone = &local;
    return copy;
}

} // namespace engine
