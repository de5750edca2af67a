// The device kind the kit's screens size themselves by.
#pragma once

#include "kits/channel/JQDeviceHandle.h"

// Whether the kit lays its screens out for a tablet.
inline bool jqIsTablet()
{
    return JQDeviceHandle::deviceType() == JQDeviceHandle::kTablet;
}
