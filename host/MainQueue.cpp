// The main thread's task queue.
#include "host/MainQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace host {

namespace {

std::mutex& queueMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& pending()
{
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

} // namespace

void MainQueue::post(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(queueMutex());
    pending().push_back(std::move(task));
}

int MainQueue::drain()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        if (pending().empty())
            return 0;
        tasks.swap(pending());
    }
    for (auto& task : tasks)
        task();
    return int(tasks.size());
}

} // namespace host
