// JQUserHandle: account request bodies.
#include "kits/channel/JQUserHandle.h"

#include "host/DeviceFacts.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQKitSettings.h"

std::optional<std::string> JQUserHandle::makeSDKData(const std::map<std::string, std::string>& fields)
{
    const std::string version = host::DeviceFacts::systemVersion();
    DESUtils::Fields all = {
        {"idfa", DESUtils::getDeviceIDFA()},
        {"mac", DESUtils::macaddress()},
        {"channel_name", DESUtils::getChannel()},
        {"ver", version.substr(0, 1)},
        {"current_app_id", DESUtils::getAppid()},
        {"udid", DESUtils::getDeviceFileUdid()},
        {"sdk_ver", kJQSDKVersion},
        {"game_id", "123"},
    };
    for (const auto& field : fields)
        all[field.first] = field.second;
    return DESUtils::encryptUseDES(DESUtils::getMD5Str(all), JQKitSettings::value(JQKitSettings::kAccountKey));
}

std::string JQUserHandle::actionURL(const std::string& action)
{
    return JQKitSettings::serviceURL(JQKitSettings::kUserService) + "/index.php?r=user/" + action;
}
