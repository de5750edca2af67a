// CCComponentContainer: named components of one node, kept in insertion order.
#include "engine/runtime/CCComponentContainer.h"

#include "engine/base/CCDictionary.h"
#include "engine/runtime/CCComponent.h"
#include "engine/runtime/CCNode.h"

namespace engine {

CCComponentContainer::CCComponentContainer(CCNode* owner) : m_pOwner(owner) {}

CCComponentContainer::~CCComponentContainer()
{
    if (m_pComponents)
        m_pComponents->release();
}

CCComponent* CCComponentContainer::lookupComponent(const char* name)
{
    if (!name || !m_pComponents)
        return nullptr;
    // Because of the dynamic_cast, an object of another type stored under the name reads as
    // absent.
    return dynamic_cast<CCComponent*>(m_pComponents->objectForKey(std::string(name)));
}

bool CCComponentContainer::insertComponent(CCComponent* component)
{
    if (!component)
        return false;
    // The dictionary is created only on the first insertion, and the owner's frame update is
    // scheduled at that same moment.
    if (!m_pComponents) {
        m_pComponents = CCDictionary::create();
        // This retain is the container's own reference to the dictionary, which the destructor
        // releases.
        m_pComponents->retain();
        m_pOwner->scheduleFrameUpdate();
    }
    const std::string name = component->componentName();
    // An empty name or a duplicate is refused before the component is touched, so its owner stays
    // unset and no hook runs. Scheduling has already happened by then, even on a first insertion
    // that is refused.
    if (name.empty() || m_pComponents->objectForKey(name))
        return false;
    // The owner is set before the component is stored, so onAttached already sees its owner.
    component->setOwnerNode(m_pOwner);
    m_pComponents->setObject(component, name);
    component->onAttached();
    return true;
}

bool CCComponentContainer::dropComponent(const char* name)
{
    if (!m_pComponents || !name)
        return false;
    const std::string key(name);
    CCComponent* component = dynamic_cast<CCComponent*>(m_pComponents->objectForKey(key));
    if (!component)
        return false;
    // Keep the component alive through its hook and the removal.
    component->retain();
    // The order is hook first, while the owner is still set, then the owner is cleared, then the
    // entry is removed.
    component->onDetached();
    component->setOwnerNode(nullptr);
    m_pComponents->removeObjectForKey(key);
    component->release();
    return true;
}

void CCComponentContainer::dropAllComponents()
{
    if (!m_pComponents)
        return;
    // Each entry is removed inside the loop. The retain keeps the object alive past removeEntry so
    // its hooks can still run, and objects that are not components are simply removed.
    CCDICT_FOREACH(m_pComponents, entry)
    {
        CCObject* object = entry->getObject();
        object->retain();
        m_pComponents->removeEntry(entry);
        if (CCComponent* component = dynamic_cast<CCComponent*>(object)) {
            component->onDetached();
            component->setOwnerNode(nullptr);
        }
        object->release();
    }
    // The owner's update is unscheduled after the loop, whether or not anything was held.
    m_pOwner->unscheduleUpdate();
}

void CCComponentContainer::tickComponents(float dt)
{
    CCDICT_FOREACH(m_pComponents, entry)
    {
        // Every stored object gets update(dt) in the dictionary's order, with no check on its
        // type.
        entry->getObject()->update(dt);
    }
}

bool CCComponentContainer::isEmpty() const
{
    // A container whose dictionary was never created counts as empty, and so does one emptied by
    // dropAllComponents.
    return !m_pComponents || m_pComponents->count() == 0;
}

} // namespace engine
