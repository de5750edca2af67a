// Call-function actions: CCCallFunc calls a member function of a selector target and/or a
// script handler; CCCallFuncN does the same and passes the action's target node.
#pragma once

#include <cstdint>

#include "engine/actions/CCActionInstant.h"
#include "engine/base/TypeInfo.h"

namespace engine {

typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);
#define callfunc_selector(_SELECTOR) (engine::SEL_CallFunc)(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) (engine::SEL_CallFuncN)(&_SELECTOR)

class CCCallFunc : public CCActionInstant
{
  public:
    CCCallFunc() = default;
    // Gives the script handler back to the script engine and releases the selector target.
    ~CCCallFunc() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    static CCCallFunc* create(CCObject* selectorTarget, SEL_CallFunc callback);
    // A call of a script handler (taken over by the action).
    static CCCallFunc* create(int scriptHandler);

    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

    // Retains the new selector target, releases the previous one; always true.
    virtual bool setSelectorTarget(CCObject* selectorTarget);
    // The member callback (when set), then the script handler (when set).
    virtual void invoke();

    CCObject* getSelectorTarget() const { return m_pSelectorTarget; }
    int getScriptHandler() const { return m_nScriptHandler; }

  protected:
    // The copy's handler: a new id for the same script function, or 0 without an engine.
    int copiedScriptHandler() const;
    void sendScriptEvent(CCNode* node);

    CCObject* m_pSelectorTarget = nullptr;
    int m_nScriptHandler = 0;
    SEL_CallFunc m_pCallFunc = nullptr;
};

class CCCallFuncN : public CCCallFunc, public TypeInfo
{
  public:
    static CCCallFuncN* create(CCObject* selectorTarget, SEL_CallFuncN callback);
    static CCCallFuncN* create(int scriptHandler);

    CCObject* copyInto(CCCopyZone* zone) override;
    // As CCCallFunc's, passing the action's target node.
    void invoke() override;
    // The id of CCCallFunc's type name: both share one class id.
    uint32_t getClassTypeInfo() override;
    virtual bool setSelectorAndTarget(CCObject* selectorTarget, SEL_CallFuncN callback);

  protected:
    SEL_CallFuncN m_pCallFuncN = nullptr;
};

} // namespace engine
