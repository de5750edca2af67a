// Helpers of the control tests: a running scene with one layer to hold controls, a native
// listener and Lua handlers that log what they receive into one shared list.
#pragma once

#include <string>

#include "engine/render/CCLayer.h"
#include "extensions/gui/CCControl.h"
#include "tests/luascene/luascene_support.h"

namespace controls {

// What listeners heard, in order ("native 1", "lua 32", ...), kept in the Lua list heardLog.
void hear(const std::string& entry);
std::string heardText();

// A native target whose action logs "native <event>".
class Listener : public engine::CCObject
{
  public:
    void onEvent(engine::CCObject* sender, unsigned int controlEvent);
    engine::CCObject* lastSender = nullptr;
};

// Cancels touch id 1 at a design point, as the platform does when it takes the touch away.
void touchCancelled(float x, float y);

// Runs the scheduler (timers and actions) for one step of `seconds`.
void advance(float seconds);

class ControlTest : public luascene::SceneTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A Lua function that appends "lua <event>" (its third argument) to the shared list and
    // keeps its arguments in the globals a1, a2, a3; returns its handler id.
    int luaHandler();
    // A Lua function appending "lua <first argument>"; for the edit box's named events.
    int namedEventHandler();
    // Places a control on the stage layer.
    void put(engine::CCNode* node, float x, float y);

    engine::CCLayer* stage = nullptr;
};

} // namespace controls
