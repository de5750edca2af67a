// The page-turn transition's set-up.
#include "engine/actions/CCTransitionPageTurn.h"

#include "engine/actions/CCActionGrid.h"
#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

// Two-step construction: a failed initTransition releases the new object and answers null, and a
// successful one marks it autoreleased before returning it.
CCTransitionPageTurn* CCTransitionPageTurn::create(float duration, CCScene* scene, bool backwards)
{
    CCTransitionPageTurn* transition = new CCTransitionPageTurn();
    if (!transition->initTransition(duration, scene, backwards)) {
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool CCTransitionPageTurn::initTransition(float duration, CCScene* scene, bool backwards)
{
    // Set first: the scene order depends on it.
    m_bBack = backwards;
    return CCTransitionScene::initTransition(duration, scene);
}

CCActionInterval* CCTransitionPageTurn::actionWithSize(const CCSize& gridSize)
{
    CCActionInterval* turn = CCPageTurn3D::create(m_fDuration, gridSize);
    // A null effect is passed through so that onEnter can finish at once; only a backwards turn is
    // wrapped in CCReverseTime.
    if (!turn || !m_bBack)
        return turn;
    return CCReverseTime::create(turn);
}

void CCTransitionPageTurn::onEnter()
{
    CCTransitionScene::onEnter();
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // The grid follows the window's shape: a landscape window such as 1024 by 768 gets a 16 by 12
    // grid, and a portrait or square one gets 12 by 16.
    CCActionInterval* turn = actionWithSize(s.width > s.height ? CCSize(16, 12) : CCSize(12, 16));
    if (!turn) {
        finishTransition();
        return;
    }
    // Backwards, the incoming scene stays hidden until the CCShow at the head of its sequence
    // runs, so it never shows before the reversed curl. Forwards, the outgoing scene runs the
    // curl. In both cases finishAction comes before CCStopGrid.
    if (m_bBack) {
        m_pInScene->setVisible(false);
        m_pInScene->runAction(
            CCSequence::create(CCShow::create(), turn, finishAction(), CCStopGrid::create(), nullptr));
    } else {
        m_pOutScene->runAction(CCSequence::create(turn, finishAction(), CCStopGrid::create(), nullptr));
    }
}

} // namespace engine
