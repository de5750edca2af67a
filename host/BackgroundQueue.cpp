// The background queue: a few worker threads over one task list, or the manual executor.
#include "host/BackgroundQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace host {

namespace {

// Queues tasks from any thread in one mutex-guarded deque and runs them in one of two modes. With
// threads, the first post starts two workers that sleep on a condition variable and pop from the
// front. In manual mode the workers leave the queue alone and runPending pops tasks on the
// caller's thread instead. The executor is a function-local static, so its workers are stopped and
// joined during static destruction.
constexpr int kWorkers = 2;

class Executor
{
  public:
    // Stopping wins over waiting tasks: workers return without running what is left queued, and
    // join waits only for the task each one is running.
    ~Executor()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    void post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
            // Starting the workers under the lock means two concurrent posts cannot both create
            // the pool.
            startWorkersLocked();
        }
        m_wake.notify_one();
    }

    void setManual(bool manual)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_manual = manual;
            if (!m_tasks.empty())
                startWorkersLocked(); // for what waited
        }
        // All waiters wake so that each one re-checks its predicate for the new mode.
        m_wake.notify_all();
    }

    int runPending()
    {
        int ran = 0;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Checked on every pass, so tasks posted by a running task also run, and a switch
                // back to threads ends the drain.
                if (!m_manual || m_tasks.empty())
                    return ran;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
            ++ran;
        }
    }

  private:
    void startWorkersLocked()
    {
        if (m_manual || !m_workers.empty())
            return;
        for (int i = 0; i < kWorkers; ++i)
            m_workers.emplace_back([this] { work(); });
    }

    void work()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || (!m_manual && !m_tasks.empty()); });
                if (m_stopping)
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    bool m_manual = false;
    bool m_stopping = false;
};

Executor& executor()
{
    static Executor instance;
    return instance;
}

} // namespace

void BackgroundQueue::post(std::function<void()> task)
{
    executor().post(std::move(task));
}

void BackgroundQueue::useManualExecutor()
{
    executor().setManual(true);
}

void BackgroundQueue::useThreads()
{
    executor().setManual(false);
}

int BackgroundQueue::runPending()
{
    return executor().runPending();
}

} // namespace host
