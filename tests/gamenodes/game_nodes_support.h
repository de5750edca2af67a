// Helpers of the game-node tests: running a scene on the director, reading a row of surface
// pixels, a digit strip whose ten cells have known colours, and a search-path folder of
// shader files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class CCScene;
}

namespace gamenodes {

// Runs the scene, or replaces the one running; the switch happens at the next frame.
void runScene(engine::CCScene* scene);
// RGBA of `width` surface pixels from (x, y) rightwards, (0, 0) at the bottom left.
std::vector<uint8_t> readRow(int x, int y, int width);
// Path of a 100 x 20 PNG of ten 10-pixel cells, cell k in digitColour(k).
std::string digitStrip();
std::vector<uint8_t> digitColour(int cell);
// A folder on the search paths holding "tint.vsh"/"tint.fsh" (a working program) and
// "broken.vsh"/"broken.fsh" (a fragment shader that does not compile).
std::string shaderFolder();

} // namespace gamenodes
