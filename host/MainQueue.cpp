// The main thread's task queue.
#include "host/MainQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace host {

namespace {

// Never destroyed: worker threads (the HTTP client's) may still post while the process exits.
std::mutex& queueMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<std::function<void()>>& pending()
{
    static auto* tasks = new std::vector<std::function<void()>>;
    return *tasks;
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
