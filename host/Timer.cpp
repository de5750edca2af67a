// The timer list behind host::Timer.
#include "host/Timer.h"

#include "host/Clock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace host {

namespace {

struct Entry
{
    int id;
    int64_t dueMicros;
    int64_t intervalMicros; // 0: once
    std::shared_ptr<std::function<void()>> task;
};

// Neither is ever destroyed: views and kit screens kept by statics cancel their timers as
// they go at exit, after this file's statics would be.
std::mutex& timersMutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::vector<Entry>& entries()
{
    static auto* list = new std::vector<Entry>();
    return *list;
}

int s_nextId = 1;

std::vector<Entry>::iterator findEntry(int id)
{
    auto& list = entries();
    return std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
}

// Takes the task of a timer that is still scheduled and due, rescheduling a repeating one.
std::shared_ptr<std::function<void()>> takeIfDue(int id, int64_t now)
{
    std::lock_guard<std::mutex> lock(timersMutex());
    const auto found = findEntry(id);
    if (found == entries().end() || found->dueMicros > now)
        return nullptr;
    auto task = found->task;
    if (found->intervalMicros > 0) {
        found->dueMicros += found->intervalMicros;
        if (found->dueMicros <= now) // fell behind: no burst of missed runs
            found->dueMicros = now + found->intervalMicros;
    } else {
        entries().erase(found);
    }
    return task;
}

} // namespace

int Timer::schedule(double delaySeconds, std::function<void()> task, bool repeats)
{
    const double delay = std::isfinite(delaySeconds) ? std::max(0.0, std::min(delaySeconds, 1e12)) : 0.0;
    const int64_t micros = static_cast<int64_t>(std::llround(delay * 1e6));
    std::lock_guard<std::mutex> lock(timersMutex());
    const int id = s_nextId++;
    entries().push_back({id, Clock::nowMicros() + micros, repeats ? std::max<int64_t>(micros, 1) : 0,
                         std::make_shared<std::function<void()>>(std::move(task))});
    return id;
}

void Timer::cancel(int id)
{
    std::lock_guard<std::mutex> lock(timersMutex());
    const auto found = findEntry(id);
    if (found != entries().end())
        entries().erase(found);
}

void Timer::cancelAll()
{
    std::vector<Entry> cancelled;
    {
        std::lock_guard<std::mutex> lock(timersMutex());
        cancelled.swap(entries());
    }
    // The tasks go here, outside the lock: what they hold may cancel timers as it goes.
}

int Timer::fireDue()
{
    const int64_t now = Clock::nowMicros();
    std::vector<std::pair<int64_t, int>> due;
    {
        std::lock_guard<std::mutex> lock(timersMutex());
        for (const Entry& e : entries())
            if (e.dueMicros <= now)
                due.emplace_back(e.dueMicros, e.id);
    }
    std::sort(due.begin(), due.end());
    int ran = 0;
    for (const auto& entry : due) {
        // An earlier task of this turn may have cancelled this one.
        if (auto task = takeIfDue(entry.second, now)) {
            (*task)();
            ++ran;
        }
    }
    return ran;
}

long long Timer::microsUntilNext()
{
    std::lock_guard<std::mutex> lock(timersMutex());
    if (entries().empty())
        return -1;
    int64_t earliest = entries().front().dueMicros;
    for (const Entry& e : entries())
        earliest = std::min(earliest, e.dueMicros);
    return std::max<int64_t>(0, earliest - Clock::nowMicros());
}

} // namespace host
