// System messages after a login: asks the channel's message service for the account's
// announcement, picks one, applies its repeat rule against the local message table and hands
// it to the user centre, or ends the login when there is none. Class operations.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <rapidjson/document.h>

#include "host/ui/Image.h"
#include "kits/channel/JQUserMsg.h"

class JQMessageHandle
{
  public:
    using Message = std::map<std::string, std::string>;
    using ImageAction = std::function<void(const host::ui::ImageRef& image, const std::optional<std::string>& error)>;

    // Asynchronous; a message goes to the target, anything else ends the passport login.
    // Only area "7" answers at all.
    static void requestMessageWithTarget(const JQTarget& target, const std::string& area);
    // The same after a game-account login, which ends with the game told of that login.
    static void requestGameLoginMessageWithTarget(const JQTarget& target, const std::string& area);
    // Synchronous (background sequences): a record with code "1" and the message, code "0"
    // without one; none for areas other than "7" that got a reply.
    static JQUserMsg::Ref requestMessageWithArea(const std::string& area);
    static std::string makeData(const std::string& area);
    // The message to show, with its repeat bookkeeping done; none when there is nothing to show.
    static std::optional<Message> checkValueMap(const rapidjson::Value* reply);
    // Downloads the picture of the message being shown; the action gets it (or none and the
    // error) while the target lives.
    static void getImage(std::weak_ptr<void> target, ImageAction action);
};
