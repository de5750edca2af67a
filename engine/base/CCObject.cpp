// CCObject: reference counting, unique ids and the script engine's notice of destruction.
#include "engine/base/CCObject.h"

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDataVisitor.h"
#include "engine/runtime/CCScriptSupport.h"

namespace engine {

namespace {
// Pre-incremented per construction: the first object gets 1; ids are never reused.
unsigned int s_uObjectCount = 0;
} // namespace

CCObject* CCCopying::copyInto(CCCopyZone*)
{
    return nullptr;
}

CCObject::CCObject() : m_uID(++s_uObjectCount), m_nScriptID(0), m_uReference(1), m_uAutoReleaseCount(0) {}

CCObject::~CCObject()
{
    if (m_uAutoReleaseCount > 0) {
        CCAutoreleasePoolStack::sharedPoolStack()->removeObject(this);
    }
    CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine();
    if (m_nScriptID != 0) {
        if (engine)
            engine->dropObjectBinding(this);
    } else if (engine && engine->getScriptKind() == kScriptTypeReportAllObjects) {
        engine->dropObjectBinding(this);
    }
}

CCObject* CCObject::copyInto(CCCopyZone*)
{
    return nullptr;
}

bool CCObject::isEqual(const CCObject* object)
{
    return this == object;
}

void CCObject::receiveVisitor(CCDataVisitor& visitor)
{
    visitor.visitObject(this);
}

void CCObject::update(float) {}

void CCObject::retain()
{
    ++m_uReference;
}

void CCObject::release()
{
    if (m_uReference == 0)
        return;
    if (--m_uReference == 0)
        delete this;
}

CCObject* CCObject::autorelease()
{
    CCAutoreleasePoolStack::sharedPoolStack()->addObject(this);
    return this;
}

CCObject* CCObject::copy()
{
    return copyInto(nullptr);
}

const char* ccEngineVersion()
{
    return "2.2.1";
}

} // namespace engine
