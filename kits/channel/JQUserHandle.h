// The channel kit's account logic. Here: the body of an account request.
#pragma once

#include <map>
#include <optional>
#include <string>

class JQUserHandle
{
  public:
    // The request's fields over the eight device fields ("idfa", "mac", "channel_name", "ver",
    // "current_app_id", "udid", "sdk_ver", "game_id"; a request field of the same name wins),
    // as sorted key=value text encrypted under the account key: the POST body. None when the
    // encryption fails (the request then goes without a body).
    static std::optional<std::string> makeSDKData(const std::map<std::string, std::string>& fields);
    // The address of an account service action: the user service's base address,
    // "/index.php?r=user/" and the action.
    static std::string actionURL(const std::string& action);
};
