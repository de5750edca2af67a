// PushManager: the scripts' local notifications. Each carries its id as decimal text under
// the user-info key "_id", which is how it is cancelled later. The host keeps them in a
// store file in the writable folder. Main thread only.
#pragma once

#include <vector>

#include "host/LocalNotifications.h"

class PushManager
{
  public:
    // Schedules `text` to show `seconds` from now with the icon badge `badge`.
    static void sendLocalNotification(int id, const char* text, int badge, int seconds);
    // Cancels every scheduled notification carrying this id.
    static void cancelLocalNotification(int id);
    // Cancels all of the application's notifications and clears its icon badge.
    static void cancelAllLocalNotifications();

    static std::vector<host::LocalNotification> scheduledLocalNotifications();
    static int applicationIconBadgeNumber();
};
