// Helpers of the scene-binding tests: the process's Lua engine installed as the script
// engine, the director bound to a headless surface with a 640 x 960 design, Lua snippets
// run on the engine's state, a host tap, and small image files written at test time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scripting/lua/CCLuaEngine.h"

namespace luascene {

// Surface pixels (640 x 1136, the default device at 2x); the 640 x 960 design is shown
// whole, 88 pixels above the bottom edge.
constexpr int kSurfaceWidth = 640;
constexpr int kSurfaceHeight = 1136;
constexpr int kLetterbox = 88;

// Base fixture: the engine and director are ready; the pool is drained after each test.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk; "" on success or the error text.
    std::string run(const std::string& code);
    // tostring of one expression, or "ERROR: ..." when it fails.
    std::string eval(const std::string& expression);
    // The error text of pcall(f, args...), given as a Lua expression list "f, a, b".
    std::string errorOf(const std::string& call);
    // The engine object held by a Lua global (null when it holds none).
    template <class T>
    T* global(const char* name) {
        return static_cast<T*>(globalPointer(name));
    }

    lua_State* L = nullptr;

private:
    void* globalPointer(const char* name);
};

// Draws one frame through the director.
void drawFrame();
// RGBA of one surface pixel, (0, 0) at the bottom left.
std::vector<uint8_t> surfacePixel(int x, int y);
// A left-button tap at a surface pixel (top-left origin), through the host's event loop.
void tap(int x, int y);
// Path of a PNG of one colour, written once per program under a temporary folder.
std::string solidPng(const std::string& name, int width, int height, uint8_t r, uint8_t g, uint8_t b);

}  // namespace luascene
