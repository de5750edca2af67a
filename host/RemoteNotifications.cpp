// The remote-notification stand-in's recorded state.
#include "host/RemoteNotifications.h"

namespace host {

namespace {

struct State
{
    // -1 stands for "never registered", so a registration of 0 types still reads back as 0 and
    // stays distinguishable from none.
    int types = -1;
    int badge = 0;
    int vibrations = 0;
};

State& state()
{
    // Created on first use and shared by every static member, so each setter's value is what the
    // matching getter returns until reset().
    static State instance;
    return instance;
}

} // namespace

void RemoteNotifications::registerForRemoteNotificationTypes(int types)
{
    state().types = types;
}

int RemoteNotifications::registeredTypes()
{
    return state().types;
}

void RemoteNotifications::setApplicationIconBadgeNumber(int badge)
{
    state().badge = badge;
}

int RemoteNotifications::applicationIconBadgeNumber()
{
    return state().badge;
}

void RemoteNotifications::playSystemSound(int soundId)
{
    // Any other sound id is accepted and ignored; only the vibration sound id is counted.
    if (soundId == kVibrateSound)
        ++state().vibrations;
}

int RemoteNotifications::vibrations()
{
    return state().vibrations;
}

void RemoteNotifications::reset()
{
    // Assigning a default-constructed State restores all three fields at once: types -1, badge 0,
    // no vibrations.
    state() = State();
}

} // namespace host
