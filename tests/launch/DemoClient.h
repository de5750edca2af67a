// The shipped demo game run headless by the client, for the demo's tests: a user folder of
// its own, an optional script that replaces the demo's main.lua from the update folder, and
// the screenshot of the last frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ClientProcess.h"

namespace demotest {

// A run of the client and the user folder it had.
struct ClientRun : testsupport::ClientRun
{
    std::string dir;
    std::string screenshotPath() const { return dir + "/screenshot.png"; }
};

// Writes the account kits' settings into the user folder's update folder, every service at
// `base` ("http://127.0.0.1:PORT").
void pointKitsAt(const std::string& dir, const std::string& base);

// Runs the client headless for `frames` frames with `dir` as its user folder and `env` as
// extra environment assignments, writing <dir>/screenshot.png. Unless the folder already has
// kit settings, the kits' services point at a closed loopback port.
ClientRun runClient(const std::string& dir, const std::string& env = "", int frames = 120);

// Runs the client with `script` as the update folder's lua/main.lua, which the client loads
// before the shipped one.
ClientRun runScript(const std::string& tag, const std::string& script, int frames = 120);

// A script for runScript that shows the showcase entry whose module is `module`.
std::string showEntryScript(const std::string& module);

// A clean run: exit status 0 and no script error.
void expectCleanRun(const ClientRun& run);

// Whether a pixel is within the tolerance of the colour in each channel.
bool near(const std::vector<uint8_t>& pixel, int r, int g, int b, int tolerance = 8);

// A clean run of a script for 30 frames and its screenshot.
struct Shot
{
    ClientRun run;
    testsupport::Screenshot picture;
    // The pixel at x and at y from the bottom.
    std::vector<uint8_t> at(int x, int yUp) const { return picture.pixel(x, picture.height - 1 - yUp); }
};
Shot shoot(const std::string& tag, const std::string& script);

} // namespace demotest
