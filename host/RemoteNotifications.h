// Remote notifications of the host platform: what the application asked to register for, the
// application's icon badge number and the vibration played on an arriving notification. A
// desktop has no push service, so this stand-in records each request; the device token comes
// from whoever plays the platform's part (tests, tools). Main thread only.
#pragma once

namespace host {

class RemoteNotifications
{
  public:
    // Notification types, combined as a bit set.
    static constexpr int kBadge = 1;
    static constexpr int kSound = 2;
    static constexpr int kAlert = 4;
    // The system sound that vibrates the device.
    static constexpr int kVibrateSound = 4095;

    static void registerForRemoteNotificationTypes(int types);
    // The types of the last registration; -1 before any.
    static int registeredTypes();

    static void setApplicationIconBadgeNumber(int badge);
    static int applicationIconBadgeNumber();

    static void playSystemSound(int soundId);
    // How many times the vibration sound was played.
    static int vibrations();

    // Back to nothing registered, badge 0, no vibration.
    static void reset();
};

} // namespace host
