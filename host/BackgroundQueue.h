// Work handed off the main thread: any thread posts, worker threads run the tasks (several
// at once, in no promised order). Tests switch to the manual executor, under which tasks wait
// until the test runs them on its own thread.
#pragma once

#include <functional>

namespace host {

class BackgroundQueue
{
  public:
    // The workers start with the first task posted.
    static void post(std::function<void()> task);

    // Tasks posted from now on wait for runPending(); tasks already handed to workers still run there.
    static void useManualExecutor();
    // Back to the worker threads; tasks still waiting go to them.
    static void useThreads();
    // Under the manual executor: runs every task waiting, including those posted meanwhile,
    // on the calling thread; returns how many ran.
    static int runPending();
};

} // namespace host
