// Work handed to the main thread: any thread posts, the main run loop runs what was posted
// once per turn, in posting order. Tests without a run loop drain it themselves.
#pragma once

#include <functional>

namespace host {

class MainQueue
{
  public:
    static void post(std::function<void()> task);
    // Runs every task posted before the call (tasks posted meanwhile wait for the next
    // drain); returns how many ran. Main thread only.
    static int drain();
};

} // namespace host
