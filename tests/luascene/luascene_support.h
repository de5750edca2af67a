// Helpers of the scene-binding tests: the process's Lua engine installed as the script
// engine, the director bound to a headless surface with a 640 x 960 design, Lua snippets
// run on the engine's state, a host tap, and small image files written at test time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/LuaTestSupport.h"

namespace luascene {

// Surface pixels (640 x 1136, the default device at 2x); the 640 x 960 design is shown
// whole, 88 pixels above the bottom edge.
constexpr int kSurfaceWidth = 640;
constexpr int kSurfaceHeight = 1136;
constexpr int kLetterbox = 88;

// Base fixture: the engine and director are ready; the pool is drained after each test.
class SceneTest : public luatest::EngineTest
{
  protected:
    void SetUp() override;

    // The error text of pcall(f, args...), given as a Lua expression list "f, a, b".
    std::string errorOf(const std::string& call) { return luatest::errorOf(L, call); }
    // Runs a chunk that must succeed and returns what it logged.
    std::string logOf(const std::string& code);
};

// Draws one frame through the director.
void drawFrame();
// RGBA of one surface pixel, (0, 0) at the bottom left.
std::vector<uint8_t> surfacePixel(int x, int y);
// A left-button tap at a surface pixel (top-left origin), through the host's event loop.
void tap(int x, int y);
// Path of a PNG of one colour, written once per program under a temporary folder.
std::string solidPng(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b);

} // namespace luascene
