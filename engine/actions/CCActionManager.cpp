// CCActionManager: per-target action lists and the per-frame step.
#include "engine/actions/CCActionManager.h"

#include <climits>
#include <cstdlib>
#include <uthash.h>

#include "engine/actions/CCAction.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCSet.h"
#include "engine/base/ccObjectList.h"
#include "engine/runtime/CCNode.h"

namespace engine {

struct CCActionTargetEntry
{
    // Created lazily by reserveActionSlot, so it may be null even in a live entry.
    ccObjectList* actions; // one reference per action, in the order added
    CCObject* target;      // retained while the entry exists
    // Index of the action being stepped; removeActionAtIndex shifts it down so the loop in
    // stepEntry does not skip the action that moves into the removed slot.
    unsigned int actionIndex;
    CCAction* currentAction;
    // Set when the current action is removed during its own advance: the remover retains it once
    // more, and stepEntry releases that extra reference after advance returns.
    bool currentActionSalvaged;
    bool paused;
    UT_hash_handle hh;
};

CCActionManager::~CCActionManager()
{
    removeAllActions();
}

CCActionTargetEntry* CCActionManager::findEntry(CCObject* target) const
{
    CCActionTargetEntry* entry = nullptr;
    // The key is the target's address, so lookups match by identity only.
    HASH_FIND_PTR(m_pTargets, &target, entry);
    return entry;
}

void CCActionManager::addAction(CCAction* action, CCObject* target, bool paused)
{
    if (!action || !target) {
        CCLogError("ActionManager: addAction needs an action and a target");
        return;
    }
    CCActionTargetEntry* entry = findEntry(target);
    if (!entry) {
        // calloc zeroes the list pointer, actionIndex, currentAction, the salvaged flag and the
        // hash handle; only paused and target are set by hand.
        entry = static_cast<CCActionTargetEntry*>(calloc(1, sizeof(CCActionTargetEntry)));
        entry->paused = paused;
        entry->target = target;
        // The entry's one reference to the target, released last in deleteTargetEntry.
        target->retain();
        HASH_ADD_PTR(m_pTargets, target, entry);
    }
    // Grows first because the append does not grow the list: capacity goes 4, then 8, then 16,
    // doubling on each append to a full list.
    reserveActionSlot(entry);
    // No duplicate check: adding an action already present lists it twice and starts it again.
    ccObjectListAppendNoGrow(entry->actions, action);
    action->startWithTarget(static_cast<CCNode*>(target));
}

void CCActionManager::reserveActionSlot(CCActionTargetEntry* entry)
{
    if (!entry->actions) {
        entry->actions = ccObjectListCreate(4);
    } else if (entry->actions->count == entry->actions->capacity) {
        ccObjectListDoubleCapacity(entry->actions);
    }
}

void CCActionManager::removeAllActions()
{
    for (CCActionTargetEntry* entry = m_pTargets; entry;) {
        // Read before the call, which may free this entry.
        CCActionTargetEntry* next = static_cast<CCActionTargetEntry*>(entry->hh.next);
        removeAllActionsFromTarget(entry->target);
        entry = next;
    }
}

void CCActionManager::removeAllActionsFromTarget(CCObject* target)
{
    if (!target)
        return;
    CCActionTargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    if (entry->currentAction && !entry->currentActionSalvaged && entry->actions &&
        ccObjectListContains(entry->actions, entry->currentAction)) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    if (entry->actions)
        ccObjectListReleaseAll(entry->actions);
    // During this entry's own turn it stays, emptied, and update deletes it once stepEntry has
    // returned.
    if (m_pCurrentTarget == entry) {
        m_bCurrentTargetSalvaged = true;
    } else {
        deleteTargetEntry(entry);
    }
}

void CCActionManager::removeAction(CCAction* action)
{
    if (!action)
        return;
    CCActionTargetEntry* entry = findEntry(action->getOriginalTarget());
    if (!entry || !entry->actions)
        return;
    const unsigned int index = ccObjectListIndexOf(entry->actions, action);
    // UINT_MAX means the action is not in the list, so nothing is removed.
    if (index != UINT_MAX)
        removeActionAtIndex(index, entry);
}

void CCActionManager::removeActionByTag(int tag, CCObject* target)
{
    CCActionTargetEntry* entry = findEntry(target);
    if (!entry || !entry->actions)
        return;
    for (unsigned int i = 0; i < entry->actions->count; ++i) {
        CCAction* action = static_cast<CCAction*>(entry->actions->slots[i]);
        // Unlike getActionByTag, this also requires the action's original target to be this
        // target.
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            removeActionAtIndex(i, entry);
            return;
        }
    }
}

CCAction* CCActionManager::getActionByTag(int tag, CCObject* target)
{
    CCActionTargetEntry* entry = findEntry(target);
    if (!entry || !entry->actions)
        return nullptr;
    for (unsigned int i = 0; i < entry->actions->count; ++i) {
        CCAction* action = static_cast<CCAction*>(entry->actions->slots[i]);
        if (action->getTag() == tag)
            return action;
    }
    return nullptr;
}

unsigned int CCActionManager::numberOfRunningActionsInTarget(CCObject* target)
{
    CCActionTargetEntry* entry = findEntry(target);
    return entry && entry->actions ? entry->actions->count : 0;
}

void CCActionManager::pauseTarget(CCObject* target)
{
    if (CCActionTargetEntry* entry = findEntry(target))
        entry->paused = true;
}

void CCActionManager::resumeTarget(CCObject* target)
{
    if (CCActionTargetEntry* entry = findEntry(target))
        entry->paused = false;
}

CCSet* CCActionManager::pauseAllRunningActions()
{
    CCSet* paused = CCSet::create();
    for (CCActionTargetEntry* entry = m_pTargets; entry; entry = static_cast<CCActionTargetEntry*>(entry->hh.next)) {
        // Targets that were already paused stay out of the set, so resumeTargets later leaves them
        // paused.
        if (entry->paused)
            continue;
        entry->paused = true;
        paused->addObject(entry->target);
    }
    return paused;
}

void CCActionManager::resumeTargets(CCSet* targets)
{
    if (!targets)
        return;
    for (CCObject* target : *targets)
        resumeTarget(target);
}

void CCActionManager::removeActionAtIndex(unsigned int index, CCActionTargetEntry* entry)
{
    CCObject* action = entry->actions->slots[index];
    if (action == entry->currentAction && !entry->currentActionSalvaged) {
        entry->currentAction->retain();
        entry->currentActionSalvaged = true;
    }
    ccObjectListRemoveAt(entry->actions, index, true);
    // Keeps the update loop on the action after the removed one (wraps below 0 on purpose:
    // the loop's increment brings it back to 0).
    if (entry->actionIndex >= index)
        entry->actionIndex--;
    if (entry->actions->count == 0) {
        if (m_pCurrentTarget == entry) {
            m_bCurrentTargetSalvaged = true;
        } else {
            deleteTargetEntry(entry);
        }
    }
}

void CCActionManager::deleteTargetEntry(CCActionTargetEntry* entry)
{
    // Unlinked first, so nothing reached from the releases below can find it again.
    HASH_DEL(m_pTargets, entry);
    ccObjectListDestroy(entry->actions);
    CCObject* target = entry->target;
    free(entry);
    // Released only after the entry is freed, because the release may destroy the target and
    // reenter the manager.
    target->release();
}

void CCActionManager::stepEntry(CCActionTargetEntry* entry, float dt)
{
    // count is read again on every pass because actions can be removed or added while the loop
    // runs.
    for (entry->actionIndex = 0; entry->actions && entry->actionIndex < entry->actions->count; entry->actionIndex++) {
        CCAction* action = static_cast<CCAction*>(entry->actions->slots[entry->actionIndex]);
        entry->currentAction = action;
        if (!action)
            continue;
        entry->currentActionSalvaged = false;
        action->advance(dt);
        if (entry->currentActionSalvaged) {
            // Removed during its own step: the extra reference kept it alive until now.
            entry->currentAction = nullptr;
            action->release();
        } else if (action->isDone()) {
            action->onStop();
            // Cleared before removeAction so that removeActionAtIndex does not salvage it; the
            // list's release may then free the action.
            entry->currentAction = nullptr;
            removeAction(action);
        }
        entry->currentAction = nullptr;
    }
}

void CCActionManager::update(float dt)
{
    for (CCActionTargetEntry* entry = m_pTargets; entry;) {
        m_pCurrentTarget = entry;
        // The flag is reset for each entry, so a removal seen during one target's turn cannot
        // delete another entry.
        m_bCurrentTargetSalvaged = false;
        if (!entry->paused)
            stepEntry(entry, dt);
        CCActionTargetEntry* next = static_cast<CCActionTargetEntry*>(entry->hh.next);
        // An entry is kept if actions were added back to it during its own turn, even though it
        // was emptied before.
        if (m_bCurrentTargetSalvaged && (!entry->actions || entry->actions->count == 0)) {
            m_pCurrentTarget = nullptr;
            deleteTargetEntry(entry);
        }
        entry = next;
    }
    m_pCurrentTarget = nullptr;
}

} // namespace engine
