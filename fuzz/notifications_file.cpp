// Fuzz target: the local notification store file. The input is written as the store and
// opened at a fixed time (so notifications due before it count as delivered), every
// notification kept is read, and the store is written back through each kind of change.
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/LocalNotifications.h"
#include "tests/support/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static const std::string path = testsupport::scratchFolder() + "/notifications.store";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    host::LocalNotificationStore store(path, 1700000000);
    size_t sum = size_t(store.badgeNumber());
    for (const host::LocalNotification& note : store.scheduled())
        sum += note.alertBody.size() + note.timeZone.size() + note.userInfoValue("id").size() + size_t(note.badge);
    host::LocalNotification note;
    note.fireDate = 1800000000;
    note.alertBody = "a\tb\\c\nd";
    note.userInfo = {{"id", "7"}};
    store.schedule(note);
    store.cancelIf([](const host::LocalNotification& n) { return n.userInfoValue("id") == "7"; });
    store.setBadgeNumber(7);
    host::LocalNotificationStore reopened(path, 1700000000);
    sum += reopened.scheduled().size();
    reopened.cancelAll();
    volatile size_t sink = sum;
    (void)sink;
    std::remove(path.c_str());
    return 0;
}
