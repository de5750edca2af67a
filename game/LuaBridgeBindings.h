// The native side of bound operations whose Lua form differs from the native one.
#pragma once

#include "game/PushManager.h"

namespace gamelua {

// PushManager's scheduling call as scripts make it: a fifth number that has no effect.
inline void sendLocalNotification(int id, const char* text, int badge, int delay, int)
{
    PushManager::sendLocalNotification(id, text ? text : "", badge, delay);
}

} // namespace gamelua
