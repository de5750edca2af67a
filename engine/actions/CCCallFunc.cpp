// Call-function actions: member callbacks and script handlers through the script engine.
#include "engine/actions/CCCallFunc.h"

#include <typeinfo>

#include "engine/runtime/CCNode.h"
#include "engine/runtime/CCScriptSupport.h"

namespace engine {

namespace {

// The script engine may be absent; every caller here checks for null before use.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineHolder::sharedInstance()->getScriptEngine();
}

} // namespace

CCCallFunc::~CCCallFunc()
{
    // A handler of 0 means no script call, so nothing is handed back.
    if (m_nScriptHandler) {
        if (CCScriptEngineProtocol* engine = scriptEngine())
            engine->releaseHandler(m_nScriptHandler);
    }
    if (m_pSelectorTarget)
        m_pSelectorTarget->release();
}

void CCCallFunc::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pSelectorTarget);
}

// The selector target is retained through setSelectorTarget and released in the destructor.
CCCallFunc* CCCallFunc::create(CCObject* selectorTarget, SEL_CallFunc callback)
{
    CCCallFunc* action = new CCCallFunc();
    action->setSelectorTarget(selectorTarget);
    action->m_pCallFunc = callback;
    action->autorelease();
    return action;
}

CCCallFunc* CCCallFunc::create(int scriptHandler)
{
    CCCallFunc* action = new CCCallFunc();
    action->m_nScriptHandler = scriptHandler;
    action->autorelease();
    return action;
}

bool CCCallFunc::setSelectorTarget(CCObject* selectorTarget)
{
    // Retaining before releasing keeps a target alive when the same object is set again.
    if (selectorTarget)
        selectorTarget->retain();
    if (m_pSelectorTarget)
        m_pSelectorTarget->release();
    m_pSelectorTarget = selectorTarget;
    return true;
}

int CCCallFunc::copiedScriptHandler() const
{
    // Handlers of 0 or below give no copy; a copy the engine reports as 0 or below is also turned
    // into 0, so the new action calls no script.
    if (m_nScriptHandler <= 0)
        return 0;
    CCScriptEngineProtocol* engine = scriptEngine();
    const int handler = engine ? engine->copyHandler(m_nScriptHandler) : 0;
    return handler > 0 ? handler : 0;
}

CCObject* CCCallFunc::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCCallFunc* copy = ccCopyTarget<CCCallFunc>(zone, local);
    CCActionInstant::copyInto(zone);
    // The copy retains the same selector target; the object itself is shared, not duplicated.
    copy->setSelectorTarget(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    copy->m_nScriptHandler = copiedScriptHandler();
    return copy;
}

// The time is ignored: every update makes one call through invoke.
void CCCallFunc::update(float)
{
    invoke();
}

void CCCallFunc::sendScriptEvent(CCNode* node)
{
    if (!m_nScriptHandler)
        return;
    // The engine is given the action itself, from which it can read the handler.
    if (CCScriptEngineProtocol* engine = scriptEngine())
        engine->sendCallFuncEvent(this, node);
}

void CCCallFunc::invoke()
{
    // The member callback needs both a function and a target. The script event follows in any
    // case, with no node.
    if (m_pCallFunc && m_pSelectorTarget)
        (m_pSelectorTarget->*m_pCallFunc)();
    sendScriptEvent(nullptr);
}

// ---- CCCallFuncN ----

CCCallFuncN* CCCallFuncN::create(CCObject* selectorTarget, SEL_CallFuncN callback)
{
    CCCallFuncN* action = new CCCallFuncN();
    action->setSelectorAndTarget(selectorTarget, callback);
    action->autorelease();
    return action;
}

CCCallFuncN* CCCallFuncN::create(int scriptHandler)
{
    CCCallFuncN* action = new CCCallFuncN();
    action->m_nScriptHandler = scriptHandler;
    action->autorelease();
    return action;
}

bool CCCallFuncN::setSelectorAndTarget(CCObject* selectorTarget, SEL_CallFuncN callback)
{
    setSelectorTarget(selectorTarget);
    m_pCallFuncN = callback;
    return true;
}

CCObject* CCCallFuncN::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCCallFuncN* copy = ccCopyTarget<CCCallFuncN>(zone, local);
    CCCallFunc::copyInto(zone);
    copy->m_pCallFuncN = m_pCallFuncN;
    return copy;
}

void CCCallFuncN::invoke()
{
    // The node passed is m_pTarget, the node running this action, which may be null before a
    // start.
    if (m_pCallFuncN && m_pSelectorTarget)
        (m_pSelectorTarget->*m_pCallFuncN)(m_pTarget);
    sendScriptEvent(m_pTarget);
}

uint32_t CCCallFuncN::getClassTypeInfo()
{
    // Computed on the first call and kept in the static from then on.
    static const uint32_t id = ccClassTypeId(typeid(CCCallFunc).name());
    return id;
}

} // namespace engine
