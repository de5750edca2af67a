// Instant action base and the show, hide, toggle-visibility and place actions.
#include "engine/actions/CCActionInstant.h"

#include "engine/runtime/CCNode.h"

namespace engine {

namespace {

template <class T> T* autoreleased(T* action)
{
    // The caller of each create below gets an autoreleased object and owns no reference unless it
    // retains one.
    action->autorelease();
    return action;
}

} // namespace

CCObject* CCActionInstant::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    // Each copyInto fetches its copy object first, lets the parent level fill the parent's fields
    // through the same zone, and only then adds its own, as CCPlace does below.
    CCActionInstant* copy = ccCopyTarget<CCActionInstant>(zone, local);
    CCFiniteTimeAction::copyInto(zone);
    return copy;
}

bool CCActionInstant::isDone()
{
    return true;
}

void CCActionInstant::advance(float)
{
    // dt is ignored: every advance applies the end state, and since isDone is always true, the
    // manager's step calls onStop and removes the action right after this first advance.
    update(1.0f);
}

CCActionInstant* CCActionInstant::reverse()
{
    // The copy is autoreleased here so the caller gets the same ownership as from create;
    // CCToggleVisibility keeps this reverse, since toggling twice restores the node.
    return autoreleased(static_cast<CCActionInstant*>(copy()));
}

// ---- show / hide / toggle ----

CCShow* CCShow::create()
{
    return autoreleased(new CCShow());
}

CCObject* CCShow::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCShow* copy = ccCopyTarget<CCShow>(zone, local);
    CCActionInstant::copyInto(zone);
    return copy;
}

void CCShow::update(float)
{
    // Without a target the step does nothing.
    if (m_pTarget)
        m_pTarget->setVisible(true);
}

CCActionInstant* CCShow::reverse()
{
    // Show and hide reverse into each other, each as a new autoreleased action.
    return CCHide::create();
}

CCHide* CCHide::create()
{
    return autoreleased(new CCHide());
}

CCObject* CCHide::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCHide* copy = ccCopyTarget<CCHide>(zone, local);
    CCActionInstant::copyInto(zone);
    return copy;
}

void CCHide::update(float)
{
    if (m_pTarget)
        m_pTarget->setVisible(false);
}

CCActionInstant* CCHide::reverse()
{
    return CCShow::create();
}

CCToggleVisibility* CCToggleVisibility::create()
{
    return autoreleased(new CCToggleVisibility());
}

CCObject* CCToggleVisibility::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCToggleVisibility* copy = ccCopyTarget<CCToggleVisibility>(zone, local);
    CCActionInstant::copyInto(zone);
    return copy;
}

void CCToggleVisibility::update(float)
{
    // Each call flips the current state, so two calls in a row leave the node as it was.
    if (m_pTarget)
        m_pTarget->setVisible(!m_pTarget->isVisible());
}

// ---- place ----

CCPlace* CCPlace::create(const CCPoint& position)
{
    CCPlace* place = new CCPlace();
    // The result is ignored because initWithPosition always returns true.
    place->initWithPosition(position);
    return autoreleased(place);
}

bool CCPlace::initWithPosition(const CCPoint& position)
{
    m_tPosition = position;
    return true;
}

CCObject* CCPlace::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCPlace* copy = ccCopyTarget<CCPlace>(zone, local);
    CCActionInstant::copyInto(zone);
    // The position is copied after the base levels, which know nothing of it.
    copy->initWithPosition(m_tPosition);
    return copy;
}

void CCPlace::update(float)
{
    if (m_pTarget)
        m_pTarget->setPosition(m_tPosition);
}

} // namespace engine
