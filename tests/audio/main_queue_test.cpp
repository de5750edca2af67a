// Work posted from other threads runs on the main thread, in order, at the run loop's turn.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/MainQueue.h"
#include "host/RunLoop.h"

namespace {

TEST(MainQueue, PostedWorkRunsInOrderAtTheNextTurnOnTheMainThread)
{
    std::vector<int> order;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            host::MainQueue::post([&, i] {
                order.push_back(i);
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    host::RunLoop loop;
    loop.runOnce();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(host::MainQueue::drain(), 0);
}

} // namespace
