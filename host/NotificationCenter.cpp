// The default notification centre.
#include "host/NotificationCenter.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace host {

namespace {

struct Entry
{
    int token;
    std::string name;
    NotificationCenter::Observer observer;
};

// Neither is ever destroyed: objects torn down at exit, after this file's statics would be,
// still remove their observers.
std::mutex& centreMutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::vector<Entry>& entries()
{
    static auto* list = new std::vector<Entry>();
    return *list;
}

int s_nextToken = 1;

} // namespace

int NotificationCenter::addObserver(const std::string& name, Observer observer)
{
    std::lock_guard<std::mutex> lock(centreMutex());
    entries().push_back({s_nextToken, name, std::move(observer)});
    return s_nextToken++;
}

void NotificationCenter::removeObserver(int token)
{
    std::lock_guard<std::mutex> lock(centreMutex());
    auto& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [token](const Entry& e) { return e.token == token; }),
               list.end());
}

void NotificationCenter::post(const std::string& name)
{
    // Observers run outside the lock, from a copy, so they may change the list.
    std::vector<NotificationCenter::Observer> toCall;
    {
        std::lock_guard<std::mutex> lock(centreMutex());
        for (const Entry& e : entries())
            if (e.name == name)
                toCall.push_back(e.observer);
    }
    for (auto& observer : toCall)
        observer();
}

} // namespace host
