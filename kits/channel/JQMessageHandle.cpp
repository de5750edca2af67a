// JQMessageHandle: choosing and fetching system messages.
#include "kits/channel/JQMessageHandle.h"

#include <algorithm>
#include <cctype>

#include "kits/channel/DESUtils.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQDeviceHandle.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQReplyReader.h"
#include "kits/channel/JQRequestHandler.h"
#include "kits/channel/JQUrlOpener.h"
#include "kits/channel/JQUserHandle.h"

namespace {

using Reader = JQReplyReader;
using Reply = std::optional<std::string>;

JQContentInfo& content()
{
    return JQContentInfo::getContentIfo();
}

std::string messageURL()
{
    // With no message-service setting, the base is empty and only the path remains.
    return JQKitSettings::serviceURL(JQKitSettings::kMessageService) + "/sysmsg/sdkway";
}

std::shared_ptr<const rapidjson::Document> readReply(const std::string& reply)
{
    return Reader::parse(reply, "channel kit", "reply to the system message request");
}

// The host of an http(s) address, lower-cased; empty for anything else.
std::string hostOf(const std::string& url)
{
    if (!JQUrlOpener::isWebAddress(url))
        return std::string();
    const size_t start = url.find("://") + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    authority = authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
    if (!authority.empty() && authority[0] == '[')
        authority = authority.substr(0, authority.find(']') + 1);
    else
        authority = authority.substr(0, authority.find(':'));
    std::transform(authority.begin(), authority.end(), authority.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return authority;
}

// The login token only travels over https to the channel's own hosts.
bool mayCarryToken(const std::string& link)
{
    if (link.compare(0, 8, "https://") != 0 && link.compare(0, 8, "HTTPS://") != 0)
        return false;
    const std::string host = hostOf(link);
    for (const char* key : {JQKitSettings::kUserService, JQKitSettings::kUpdateService, JQKitSettings::kMessageService,
                            JQKitSettings::kStartLogService, JQKitSettings::kEventLogService})
        if (!host.empty() && host == hostOf(JQKitSettings::serviceURL(key)))
            return true;
    return false;
}

const rapidjson::Value* chooseMessage(const rapidjson::Value* reply)
{
    // A flag of "n" or a missing data member means no message. The only caller has already checked
    // that reply is an object.
    if (Reader::textOr(reply, "flag") == "n" || !reply->HasMember("data"))
        return nullptr;
    const rapidjson::Value& data = (*reply)["data"];
    if (data.IsObject())
        return data.MemberCount() > 0 ? &data : nullptr;
    if (!data.IsArray() || data.Empty())
        return nullptr;
    const rapidjson::Value* chosen = nullptr;
    long long lowest = 0;
    for (const rapidjson::Value& entry : data.GetArray()) {
        // One entry that isn't an object rejects the whole list.
        if (!entry.IsObject())
            return nullptr;
        const long long type = Reader::integer(&entry, "msg_type").value_or(0);
        // The lowest msg_type wins; a missing one counts as 0, and ties keep the earlier entry.
        if (!chosen || type < lowest) {
            chosen = &entry;
            lowest = type;
        }
    }
    return chosen;
}

// Applies the repeat rule; whether the message is to be shown now.
bool passesRepeatRule(const std::string& rule, const std::string& passport, const std::string& messageId)
{
    // Rule "1" shows every time. Rule "2" shows once per passport and message, recorded with an
    // empty date when first shown. Rule "3" shows once a day, with the first 10 characters of
    // timeStamp() stored as the date. Any other rule never shows.
    if (rule == "1")
        return true;
    const JQHandleDataBase::Rows seen = JQHandleDataBase::getMessageWithPassportid(passport, messageId);
    if (rule == "2") {
        if (!seen.empty())
            return false;
        JQHandleDataBase::addMessageWithPassportid(passport, messageId, "");
        return true;
    }
    if (rule == "3") {
        const std::string today = JQHandleDataBase::timeStamp().substr(0, 10);
        if (!seen.empty()) {
            // Only the first stored row is looked at.
            const auto date = seen.front().find("date");
            if (date != seen.front().end() && date->second == today)
                return false;
            JQHandleDataBase::updateMessageWithPassportid(passport, messageId, today);
        } else {
            JQHandleDataBase::addMessageWithPassportid(passport, messageId, today);
        }
        return true;
    }
    return false;
}

JQUserMsg::Ref messageRecord(const std::optional<JQMessageHandle::Message>& message)
{
    JQUserMsg::Ref record = JQUserMsg::make();
    // code is "1" with a message and "0" without; the record holds its own copy of the message.
    record->code = message ? "1" : "0";
    record->isShowMessage = message.has_value();
    if (message)
        record->messageData = std::make_shared<JQMessageHandle::Message>(*message);
    return record;
}

void request(const std::string& area, const JQTarget& target, std::function<void()> noMessage)
{
    JQRequestHandler::requestWithUrl(messageURL(), JQMessageHandle::makeData(area),
                                     [area, target, noMessage](const Reply& reply, const Reply& error) {
                                         // Only area "7" replies go on; for any other area the
                                         // reply is dropped and neither the target nor noMessage
                                         // runs.
                                         if (area != "7")
                                             return;
                                         std::optional<JQMessageHandle::Message> message;
                                         // A transport error and an unusable reply both lead to
                                         // noMessage.
                                         if (reply && !error)
                                             message = JQMessageHandle::checkValueMap(readReply(*reply).get());
                                         if (message)
                                             target(messageRecord(message));
                                         else
                                             noMessage();
                                     });
}

} // namespace

std::string JQMessageHandle::makeData(const std::string& area)
{
    // The request body is built from these six fields through DESUtils::getMD5Str; the passport
    // comes from the shared content info.
    return DESUtils::getMD5Str({{"activity_id", "0"},
                                {"device", JQDeviceHandle::deviceType() == JQDeviceHandle::kTablet ? "ipad" : "iphone"},
                                {"game_id", JQKitSettings::value(JQKitSettings::kBundleIdentifier)},
                                {"msg_area", area},
                                {"sdkver", kJQSDKVersion},
                                {"user_account", content().text("passport_id")}});
}

std::optional<JQMessageHandle::Message> JQMessageHandle::checkValueMap(const rapidjson::Value* reply)
{
    if (!reply || !reply->IsObject())
        return std::nullopt;
    const rapidjson::Value* chosen = chooseMessage(reply);
    if (!chosen)
        return std::nullopt;
    const auto rule = Reader::text(chosen, "msg_repeat_way");
    const auto name = Reader::text(chosen, "msg_name");
    const auto detail = Reader::text(chosen, "msg_detail");
    const auto linkType = Reader::text(chosen, "msg_tourl_type");
    // All four text fields must be present; otherwise there is no message and the repeat rule is
    // not applied.
    if (!rule || !name || !detail || !linkType)
        return std::nullopt;

    Message message = {
        {"msg_repeat_way", *rule}, {"msg_name", *name}, {"msg_detail", *detail}, {"msg_tourl_type", *linkType}};
    std::string link = Reader::textOr(chosen, "msg_tourl");
    // A link that isn't a web address is left out of the message.
    if (JQUrlOpener::isWebAddress(link)) {
        if (Reader::parseInteger(*linkType) == 2 && mayCarryToken(link))
            link += (link.find('?') == std::string::npos ? "?g=" : "&g=") +
                    JQKitSettings::value(JQKitSettings::kBundleIdentifier) + "&tk=" + content().text("token_key");
        message["msg_tourl"] = link;
    }
    const std::string passport = content().text("passport_id");
    // The rule runs after the message is built and before the picture is stored, so a message the
    // rule holds back leaves no picture address behind.
    if (!passesRepeatRule(*rule, passport, Reader::textOr(chosen, "msg_id")))
        return std::nullopt;
    const bool tablet = JQDeviceHandle::deviceType() == JQDeviceHandle::kTablet;
    const std::string picture = Reader::textOr(chosen, tablet ? "msg_pic_ipad_url" : "msg_pic_url");
    // getImage() later fetches this stored address; msg_pic_url only records whether there is one.
    if (!picture.empty())
        content().set("usermsg_pic_url", picture);
    message["msg_pic_url"] = picture.empty() ? "0" : "1";
    return message;
}

void JQMessageHandle::requestMessageWithTarget(const JQTarget& target, const std::string& area)
{
    // With no message the game is called back. The login variant below instead closes the base
    // window and reports success.
    request(area, target, [] { JQUserHandle::callBackGame(); });
}

void JQMessageHandle::requestGameLoginMessageWithTarget(const JQTarget& target, const std::string& area)
{
    request(area, target, [] {
        JQBaseWindow::instance().close();
        JQUserHandle::callBackGameSuccess();
    });
}

JQUserMsg::Ref JQMessageHandle::requestMessageWithArea(const std::string& area)
{
    // Blocks until the reply arrives; with no reply, the record carries code "0".
    const Reply reply = JQRequestHandler::requestWithUrl(messageURL(), makeData(area));
    if (!reply)
        return messageRecord(std::nullopt);
    // The reply is checked, and the repeat rule recorded, before the area test, so areas other
    // than "7" can still record a message as shown while returning null.
    const std::optional<Message> message = checkValueMap(readReply(*reply).get());
    if (area != "7")
        return nullptr;
    return messageRecord(message);
}

void JQMessageHandle::getImage(std::weak_ptr<void> target, ImageAction action)
{
    const std::string address = content().text("usermsg_pic_url");
    if (address.empty())
        return;
    JQRequestHandler::requestWithUrl(address, [target, action](const Reply& reply, const Reply& error) {
        host::ui::ImageRef image;
        // The image stays empty when there is no reply.
        if (reply)
            image = host::ui::ImageStore::decode(reinterpret_cast<const uint8_t*>(reply->data()), reply->size());
        // The action runs only while the target is still alive.
        if (action && !target.expired())
            action(image, error);
        // The address is removed after every attempt, so a later call fetches nothing until a new
        // message stores an address.
        content().remove("usermsg_pic_url");
    });
}
