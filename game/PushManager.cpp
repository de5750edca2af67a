// Local notifications on the host's store, which lives in the current writable folder.
#include "game/PushManager.h"

#include <ctime>
#include <memory>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace {

// The id travels as decimal text under this key, so cancelling compares strings: id 7 is stored as
// "7" and only notes holding exactly "7" match.
const char kIdKey[] = "_id";
const char kStoreName[] = "LocalNotifications.txt";

// The store of the writable folder in use, opened again when that folder changes.
host::LocalNotificationStore& store()
{
    // Kept across calls; replacing it destroys the store of the previous writable folder.
    static std::unique_ptr<host::LocalNotificationStore> current;
    const std::string path = engine::CCFileUtils::sharedFileUtils()->getWritablePath() + kStoreName;
    // A new store is opened on the first call and whenever the writable path differs from the open
    // store's path, so a folder change takes effect on the next call.
    if (!current || current->path() != path)
        current = std::make_unique<host::LocalNotificationStore>(path, static_cast<int64_t>(std::time(nullptr)));
    return *current;
}

void reportUnsaved(bool saved)
{
    // Only a failed write is logged; the path comes from store(), which reopens if the writable
    // folder changed in between.
    if (!saved)
        engine::CCLogError("PushManager: cannot write the notification store %s", store().path().c_str());
}

} // namespace

void PushManager::sendLocalNotification(int id, const char* text, int badge, int seconds)
{
    host::LocalNotification note;
    // An absolute time in seconds: the current time plus the delay, so a negative delay gives a
    // date already past.
    note.fireDate = static_cast<int64_t>(std::time(nullptr)) + seconds;
    // A null text schedules an empty alert body.
    note.alertBody = text ? text : "";
    note.badge = badge;
    note.timeZone = host::defaultTimeZoneName();
    note.userInfo.emplace_back(kIdKey, std::to_string(id));
    reportUnsaved(store().schedule(note));
}

void PushManager::cancelLocalNotification(int id)
{
    const std::string wanted = std::to_string(id);
    store().cancelIf([&](const host::LocalNotification& note) { return note.userInfoValue(kIdKey) == wanted; });
}

void PushManager::cancelAllLocalNotifications()
{
    // Fetched once so the cancelling and the badge reset act on the same store.
    host::LocalNotificationStore& notes = store();
    notes.cancelAll();
    reportUnsaved(notes.setBadgeNumber(0));
}

std::vector<host::LocalNotification> PushManager::scheduledLocalNotifications()
{
    return store().scheduled();
}

int PushManager::applicationIconBadgeNumber()
{
    return store().badgeNumber();
}
