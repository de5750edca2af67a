// The platform's default notification centre: observers of a name are called, on the
// posting thread, each time that name is posted. Safe to use from any thread; an observer
// may add or remove observers while it runs.
#pragma once

#include <functional>
#include <string>

namespace host {

// What the main run loop posts as the application changes state (see RunLoop).
constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";

class NotificationCenter
{
  public:
    using Observer = std::function<void()>;

    // Returns a token for removeObserver (never 0).
    static int addObserver(const std::string& name, Observer observer);
    static void removeObserver(int token);
    static void post(const std::string& name);
};

} // namespace host
