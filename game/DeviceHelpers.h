// Device helpers for the game: keeping the screen on, the phone model and the device
// address that the game reports as its device identifier.
#pragma once

#include <string>
#include <vector>

#include "host/DeviceInfo.h"

// Keeps the screen from dimming or locking while the game runs.
void setKeepScreenOn();

// "iPhone/" and the machine name, e.g. "iPhone/iPhone6,1"; also logged.
std::string getPhoneModel();

// The device address: 12 upper-case hexadecimal digits of the first non-loopback
// interface's hardware address; see deviceAddressOf for the fallbacks.
std::string getMacAddress();

// The device address from a list of interfaces. Without a usable interface, or when the
// address is the fixed 02:00:00:00:00:00 that newer systems report, the advertising
// identifier stands in (for that fixed address only from system version 6 on, as the
// platform had no identifier before; earlier systems give the empty text).
std::string deviceAddressOf(const std::vector<host::NetworkInterface>& interfaces, const std::string& systemVersion,
                            const std::string& advertisingIdentifier);
