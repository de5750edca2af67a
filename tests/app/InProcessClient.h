// The client's application object run in the test's own process (a death test's child), fed
// input as the window delivers it: for handler cases that taps and tilts set off.
#pragma once

#include <functional>
#include <string>

namespace apptest {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 1136;

// Turns the main run loop `count` times, a frame each.
void runFrames(int count);
// A press and a release at the middle of the screen, a frame each.
void tapMiddle();
// The right arrow pressed and released, a frame each: the window tilts the device right, then
// back.
void tiltRight();

// Launches the application on the game folder `bundle` (with a new user folder named after
// `tag`), runs a frame, then `feed`, then a last frame, and ends the process with status 0 so
// that no exit handler runs after the check lines.
[[noreturn]] void runApplication(const std::string& bundle, const std::string& tag, const std::function<void()>& feed);

} // namespace apptest
