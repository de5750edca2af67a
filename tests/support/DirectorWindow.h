// A headless window attached to the director, shared by the drawing tests that go through
// the director, with pixel helpers: colour comparison and plain coloured sprites.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/ccTypes.h"

namespace engine {
class CCSprite;
}
namespace host {
class GLSurface;
}

namespace testsupport {

// The program's one window, made w x h on the first call and attached to the director (design
// size = frame size), then made current. Null, with a test failure, without a GL ES context.
host::GLSurface* directorWindow(int width, int height);

bool isColour(const std::vector<uint8_t>& pixel, uint8_t r, uint8_t g, uint8_t b, int tolerance = 2);

// An autoreleased sprite of w x h units on the shared white texture, centred on (x, y).
engine::CCSprite* solidSprite(float x, float y, float w, float h, const engine::ccColor3B& colour);

} // namespace testsupport
