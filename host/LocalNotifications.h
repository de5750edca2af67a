// Local notifications of the host platform: the application's scheduled notifications and
// its icon badge number, kept in one store file so they outlive the process. Notifications
// whose fire date has passed when the store is opened count as delivered: they leave the
// list and their badge becomes the application's badge. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct LocalNotification
{
    int64_t fireDate = 0; // seconds since the epoch
    std::string alertBody;
    int badge = 0;
    std::string timeZone;
    std::vector<std::pair<std::string, std::string>> userInfo;

    // The value under `key`, or the empty text.
    std::string userInfoValue(const std::string& key) const;
};

class LocalNotificationStore
{
  public:
    // Opens (or starts) the store at `path`, dropping notifications due at or before `now`.
    LocalNotificationStore(std::string path, int64_t now);

    const std::string& path() const { return m_path; }
    const std::vector<LocalNotification>& scheduled() const { return m_scheduled; }
    int badgeNumber() const { return m_badge; }

    // Each change is written through at once; false when the store file cannot be written
    // (the change still holds for this process).
    bool schedule(const LocalNotification& notification);
    // Removes every notification the test accepts; returns how many went.
    int cancelIf(const std::function<bool(const LocalNotification&)>& test);
    bool cancelAll();
    bool setBadgeNumber(int badge);

  private:
    void load(int64_t now);
    bool save() const;

    std::string m_path;
    std::vector<LocalNotification> m_scheduled;
    int m_badge = 0;
};

// The name of the system's default time zone ("UTC" when it cannot be told).
std::string defaultTimeZoneName();

} // namespace host
