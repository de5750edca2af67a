// CCSet: a retaining set of engine objects in ascending address order.
#include "engine/base/CCSet.h"

#include "engine/base/CCDataVisitor.h"

namespace engine {

CCSet::CCSet() : m_pSet(new std::set<CCObject*>()) {}

CCSet::CCSet(const CCSet& other) : CCObject(), m_pSet(new std::set<CCObject*>(*other.m_pSet))
{
    for (CCObject* object : *m_pSet) {
        if (!object)
            break;
        object->retain();
    }
}

CCSet::~CCSet()
{
    removeAllObjects();
    delete m_pSet;
}

CCSet* CCSet::create()
{
    CCSet* set = new CCSet();
    set->autorelease();
    return set;
}

CCSet* CCSet::copy()
{
    return new CCSet(*this);
}

CCSet* CCSet::mutableCopy()
{
    return copy();
}

int CCSet::count() const
{
    return static_cast<int>(m_pSet->size());
}

void CCSet::addObject(CCObject* object)
{
    if (!object)
        return;
    object->retain();
    m_pSet->insert(object);
}

void CCSet::removeObject(CCObject* object)
{
    // Only an object the set holds gives back a reference, so a stray call cannot
    // release somebody else's reference.
    if (!object || m_pSet->erase(object) == 0)
        return;
    object->release();
}

void CCSet::removeAllObjects()
{
    // Emptied before releasing: a destructor run by release must not reach this set's pointers.
    std::set<CCObject*> held;
    held.swap(*m_pSet);
    for (CCObject* object : held) {
        if (object)
            object->release();
    }
}

bool CCSet::containsObject(CCObject* object) const
{
    return m_pSet->count(object) != 0;
}

CCObject* CCSet::anyObject() const
{
    for (CCObject* object : *m_pSet) {
        if (object)
            return object;
    }
    return nullptr;
}

CCSetIterator CCSet::beginIterator()
{
    return m_pSet->begin();
}

CCSetIterator CCSet::endIterator()
{
    return m_pSet->end();
}

void CCSet::receiveVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

void CCSet::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    for (CCObject* object : *m_pSet)
        visitor.visitHeld(object);
}

} // namespace engine
