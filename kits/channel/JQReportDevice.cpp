// Device fields of the usage reports.
#include "kits/channel/JQReportDevice.h"

#include "host/Device.h"
#include "host/DeviceFacts.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQDeviceHandle.h"
#include "kits/channel/JQKitSettings.h"

// jailbreak becomes "y" or "n", telcom joins the carrier code and network kind with a comma, and
// screenR is the pixel size, for example "750*1334".
JQReportDevice JQReportDevice::current()
{
    JQReportDevice device;
    device.appid = DESUtils::getAppid();
    device.appver = JQKitSettings::value(JQKitSettings::kBundleVersion);
    device.channel = DESUtils::getChannel();
    device.udid = DESUtils::getDeviceFileUdid();
    device.devmac = DESUtils::macaddress();
    device.idfa = DESUtils::getDeviceIDFA();
    device.osVer = host::DeviceFacts::systemVersion();
    device.jailbreak = JQDeviceHandle::isJailBroken() ? "y" : "n";
    device.telcom = JQDeviceHandle::chinaCNC() + "," + JQDeviceHandle::newtworkType();
    const host::DeviceProfile& screen = host::Device::current();
    device.screenR = std::to_string(screen.pixelWidth()) + "*" + std::to_string(screen.pixelHeight());
    return device;
}

std::string JQReportDevice::reportURL(const char* serviceKey, const std::string& payload)
{
    // The payload is appended as given, so it must already be percent-escaped; the service key
    // picks the base address from the kit settings.
    return JQKitSettings::serviceURL(serviceKey) + "/report.php?crypt=" + payload;
}
