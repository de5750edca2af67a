// CCActionManager: steps the running actions of every target once per frame. The director
// owns one and registers its update before every other per-frame update.
//
// Each target with actions has one entry (the target retained, its actions in the order
// added, a paused flag); entries are kept in the order their targets first got an action.
// An action removed while it is being stepped stays alive until its step returns; an entry
// emptied during its own turn is deleted when that turn ends.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCAction;
class CCSet;
struct CCActionTargetEntry;

class CCActionManager : public CCObject
{
  public:
    CCActionManager() = default;
    ~CCActionManager() override;

    // Appends the action (retained) to the target's list and starts it on the target. A new
    // entry takes the paused flag; an existing entry keeps its own.
    void addAction(CCAction* action, CCObject* target, bool paused);
    void removeAllActions();
    // Releases the target's actions without calling their stop hook.
    void removeAllActionsFromTarget(CCObject* target);
    void removeAction(CCAction* action);
    // The first action of the target with the tag.
    void removeActionByTag(int tag, CCObject* target);
    CCAction* getActionByTag(int tag, CCObject* target);
    unsigned int numberOfRunningActionsInTarget(CCObject* target);
    void pauseTarget(CCObject* target);
    void resumeTarget(CCObject* target);
    // Pauses every running target; the autoreleased set names them for resumeTargets.
    CCSet* pauseAllRunningActions();
    void resumeTargets(CCSet* targets);

    // The per-frame step of every unpaused target's actions.
    void update(float dt) override;

  private:
    CCActionTargetEntry* findEntry(CCObject* target) const;
    void reserveActionSlot(CCActionTargetEntry* entry);
    void removeActionAtIndex(unsigned int index, CCActionTargetEntry* entry);
    void deleteTargetEntry(CCActionTargetEntry* entry);
    void stepEntry(CCActionTargetEntry* entry, float dt);

    CCActionTargetEntry* m_pTargets = nullptr;
    CCActionTargetEntry* m_pCurrentTarget = nullptr;
    bool m_bCurrentTargetSalvaged = false;
};

} // namespace engine
