// CCScene: the root node of a screen. The director runs scenes; transitions are scenes too.
#pragma once

#include "engine/runtime/CCNode.h"

namespace engine {

class CCScene : public CCNode
{
  public:
    // Anchored at its centre, positioned by its lower-left corner.
    CCScene();
    ~CCScene() override;

    // Null when init fails.
    static CCScene* create();
    // False without a director; otherwise takes the window size as content size.
    bool init() override;
};

} // namespace engine
