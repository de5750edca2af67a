// Input as the host's event loop receives it from SDL, for tests that go through the run loop.
#pragma once

namespace testsupport {

// A left-button press and release at surface pixel (x, y), top-left origin.
void click(int x, int y);

}  // namespace testsupport
