// Helpers of the widget tests: a fixture whose scene holds one widget layer on stage, touches
// given in design points through the GL view, Lua handlers that record their calls, and a
// count of the stored Lua functions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "extensions/gui/UILayer.h"
#include "tests/luascene/luascene_support.h"

namespace gui {

class WidgetTest : public luascene::SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A Lua function that appends "event:value" of each call to the global list `calls`,
    // and keeps its first argument in the global `sender`; returns its handler id.
    int recordingHandler();
    // The calls recorded so far, joined by spaces.
    std::string calls();

    engine::extension::UILayer* layer = nullptr;
};

// Touch id 1 at a design point (y up), through the GL view as the platform delivers it.
void touchBegan(float x, float y);
void touchMoved(float x, float y);
void touchEnded(float x, float y);
// Began then ended at one point.
void tapAt(float x, float y);
// Path of a PNG (written once per name) whose pixel (x, y), y downwards, has colour(x, y).
std::string writePng(const std::string& name, int width, int height,
                     const std::function<std::vector<uint8_t>(int x, int y)>& colour);
// A PNG of one colour.
std::string solidPng(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b);
// RGBA of the surface pixel under a design point.
std::vector<uint8_t> pixelAt(float x, float y);
// How many Lua functions the handler-id map holds.
using luatest::storedFunctionCount;

}  // namespace gui
