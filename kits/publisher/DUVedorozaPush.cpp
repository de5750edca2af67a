// DUVedoroza: registration for remote notifications, the device's registration report at the
// push service, and arriving notifications.
#include "kits/publisher/DUVedoroza.h"

#include "game/AppInfo.h"
#include "host/BackgroundQueue.h"
#include "host/Device.h"
#include "host/DeviceFacts.h"
#include "host/RemoteNotifications.h"

namespace {

// The argument is a disabled flag, so false gives "enabled".
const char* enabledText(bool disabled)
{
    return disabled ? "disabled" : "enabled";
}

} // namespace

// ORs together the kinds that are not switched off; with all three disabled the mask is 0 and is
// still passed on.
void DUVedoroza::registPushNotifyType()
{
    int types = 0;
    if (!disableNotifyBadge)
        types |= host::RemoteNotifications::kBadge;
    if (!disableNotifySound)
        types |= host::RemoteNotifications::kSound;
    if (!disableNotifyAlert)
        types |= host::RemoteNotifications::kAlert;
    host::RemoteNotifications::registerForRemoteNotificationTypes(types);
}

// Returns nullopt after logging an error when no device token or no user is known; otherwise each
// parameter is appended with "&" to pushServerUrl, so that address must already hold its "?" and a
// first parameter.
std::optional<std::string> DUVedoroza::pushRegistrationURL()
{
    if (deviceToken.empty()) {
        ZRUtils::logError("zrRegisterRemoteNotification: deviceToken is nil.");
        return std::nullopt;
    }
    if (!zrEntity) {
        ZRUtils::logError("zrRegisterRemoteNotification: user is nil.");
        return std::nullopt;
    }
    const std::string model = host::DeviceFacts::model();
    std::string url = pushServerUrl;
    url += "&appname=" + AppInfo::value("bundleDisplayName");
    url += "&appversion=" + AppInfo::value("bundleVersion");
    url += "&deviceuid=" + getDeviceUDID();
    // The raw token bytes go out as hex text.
    url += "&devicetoken=" + ZRUtils::hexText(deviceToken);
    url += "&devicename=" + host::Device::current().name;
    url += "&devicemodel=" + model;
    url += "&deviceversion=" + host::DeviceFacts::systemVersion();
    url += std::string("&pushbadge=") + enabledText(disableNotifyBadge);
    url += std::string("&pushalert=") + enabledText(disableNotifyAlert);
    url += std::string("&pushsound=") + enabledText(disableNotifySound);
    url += "&product_id=" + productId;
    // A missing uid or name is sent as an empty value rather than leaving the parameter out.
    url += "&uid=" + zrEntity->uId.value_or("");
    url += "&uname=" + zrEntity->uName.value_or("");
    url += "&area=" + ZRUtils::getArea();
    url += "&development=production";
    ZRUtils::log("push notifiy register url:%s", url.c_str());
    // Characters legal in a URL ("&" and "=" among them) stay.
    return ZRUtils::escapeValue(url, "!*'();:@&=+$,/?#[]%");
}

void DUVedoroza::zrRegisterRemoteNotification()
{
    const std::optional<std::string> url = pushRegistrationURL();
    // Without an address nothing is sent.
    if (!url)
        return;
    ZRURLRequest request;
    request.url = *url;
    // The reply is never read, so the report goes on a background queue rather than holding
    // the main thread for up to the whole time-out.
    host::BackgroundQueue::post([transfer = request.httpRequest()] {
        std::string body;
        const host::HttpResult result = host::HttpClient::fetch(transfer, body);
        // Only a failure is logged; the body is discarded.
        if (!result.ok())
            ZRUtils::logError("zrRegisterRemoteNotification.error:%s", result.error.c_str());
    });
}

void DUVedoroza::processPushNotification(const host::PlatformValue& notification)
{
    ZRUtils::log("receive remote notification:%s", notification.description().c_str());
    // Every arriving notification vibrates, then the app badge is set to the number under
    // aps.badge in the payload.
    host::RemoteNotifications::playSystemSound(host::RemoteNotifications::kVibrateSound);
    host::RemoteNotifications::setApplicationIconBadgeNumber(
        notification.valueForKey("aps").valueForKey("badge").intValue());
}

void DUVedoroza::resetPushNotify()
{
    // Clears the app icon badge.
    host::RemoteNotifications::setApplicationIconBadgeNumber(0);
}
