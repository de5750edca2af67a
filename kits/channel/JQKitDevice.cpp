/*
 * Reports a tablet exactly when the host device's idiom is Pad.
 */
#include "kits/channel/JQKitDevice.h"

#include "host/Device.h"

namespace kits::channel {

bool kitIsTablet()
{
    return host::Device::current().idiom == host::Idiom::Pad;
}

} // namespace kits::channel
