// The page-turn transition: the outgoing scene curls away like a book page, or, backwards,
// the incoming scene curls in.
#pragma once

#include "engine/actions/CCTransition.h"

namespace engine {

class CCTransitionPageTurn : public CCTransitionScene
{
  public:
    static CCTransitionPageTurn* create(float duration, CCScene* scene, bool backwards);
    bool initTransition(float duration, CCScene* scene, bool backwards);
    using CCTransitionScene::initTransition;
    void orderScenes() override { m_bIsInSceneOnTop = m_bBack; }
    void onEnter() override;
    // The page-turn effect of that grid size, played backwards for a backwards turn.
    CCActionInterval* actionWithSize(const CCSize& gridSize);

  private:
    bool m_bBack = false;
};

} // namespace engine
