// JQUserHandle: account requests and their replies.
#include "kits/channel/JQUserHandle.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "host/DeviceFacts.h"
#include "host/MainQueue.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQKitFiles.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQReplyReader.h"
#include "kits/channel/JQRequestHandler.h"
#include "kits/channel/JQStatisticalReport.h"
#include "kits/channel/JQUserErrorUtil.h"

namespace {

using Reader = JQReplyReader;
using Document = std::shared_ptr<const rapidjson::Document>;
using Reply = std::optional<std::string>;

constexpr const char* kNetworkError = "网络异常";
constexpr const char* kUserListSign = "/jq_userlist_sign";
constexpr const char* kUserSign = "/jq_user_sign";
constexpr const char* kSubListSign = "/jq_user_sublist";

JQContentInfo& content()
{
    return JQContentInfo::getContentIfo();
}

// Passwords are percent-escaped before they enter any request fields.
std::string escaped(const std::string& password)
{
    return DESUtils::encodeToPercentEscapeStringUser(password);
}

// An absent value leaves the key unset, so no empty field is sent for it.
void put(JQUserHandle::Fields& fields, const char* key, const std::optional<std::string>& value)
{
    if (value)
        fields[key] = *value;
}

// Trailing slashes of the library folder are trimmed, and each marker name begins with "/", giving
// exactly one separator.
std::string markerPath(const char* name)
{
    std::string folder = engine::CCFileUtilsIOS::libraryDirectory();
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder + name;
}

// An existing marker is left as it is; only a missing one is written.
void writeMarker(const char* name, const char* text)
{
    if (!JQKitFiles::exists(markerPath(name)))
        JQKitFiles::writeText(markerPath(name), text, true);
}

void removeMarker(const char* name)
{
    if (JQKitFiles::exists(markerPath(name)))
        std::remove(markerPath(name).c_str());
}

JQUserMsg::Ref networkError()
{
    return JQUserErrorUtil::errorBackMsg(kNetworkError);
}

// The reply to the service's `action` read; null without one or when it is no JSON object (with
// an error line naming the action). Either way the user sees the network error: an unreadable
// reply holds no message of the service to show.
Document readReply(const std::string& action, const Reply& reply)
{
    return reply ? Reader::parse(*reply, "channel kit", "reply to " + action) : nullptr;
}

// Sends an action's fields; the completion gets the reply bytes on the main queue. A body that
// cannot be made is not sent: the completion gets no reply.
void send(const std::string& action, const JQUserHandle::Fields& fields, std::function<void(const Reply&)> done)
{
    // Fields that cannot be encrypted give no body.
    const JQUserHandle::Body body = JQUserHandle::makeSDKData(fields);
    if (!body) {
        // The completion is posted even when nothing is sent, so callers always receive it later
        // on the main queue and never inside this call.
        host::MainQueue::post([done] { done(std::nullopt); });
        return;
    }
    JQRequestHandler::requestWithUrl(JQUserHandle::actionURL(action), body,
                                     [done](const Reply& reply, const Reply&) { done(reply); });
}

// Sends and hands the record the reader makes of the reply to the target.
void sendFor(const std::string& action, const JQUserHandle::Fields& fields, const JQTarget& target,
             std::function<JQUserMsg::Ref(const rapidjson::Value* root)> read)
{
    // The action, target and reader are copied into the completion, so they outlive the caller's
    // arguments.
    send(action, fields, [action, target, read](const Reply& reply) {
        const Document document = readReply(action, reply);
        target(document ? read(document.get()) : networkError());
    });
}

// A missing or non-integer code reads as 0, which every reader treats as failure because success
// is 1.
long long codeOf(const rapidjson::Value* root)
{
    return Reader::integer(root, "code").value_or(0);
}

JQUserMsg::Ref success()
{
    JQUserMsg::Ref record = JQUserMsg::make();
    record->code = "1";
    return record;
}

// On failure, the service's message is passed on without the kit's own texts. On success, a filled
// "data" adds the phone, and "exist" equal to 1 requests the registration alert.
JQUserMsg::Ref plainReply(const rapidjson::Value* root)
{
    if (codeOf(root) != 1)
        return JQUserErrorUtil::errorBackMsg(Reader::textOr(root, "msg"));
    JQUserMsg::Ref record = success();
    const rapidjson::Value* data = Reader::object(root, "data");
    if (Reader::isFilledObject(data)) {
        record->usertel = Reader::textOr(data, "user_tel");
        record->isShowRegistAlert = Reader::integer(data, "exist") == 1;
    }
    return record;
}

// kitTexts swaps in the kit's text for codes -1, 404 and 501 instead of the service's message.
JQUserMsg::Ref codeOnlyReply(const rapidjson::Value* root, bool kitTexts)
{
    const long long code = codeOf(root);
    if (code == 1)
        return success();
    const std::string msg = Reader::textOr(root, "msg");
    return JQUserErrorUtil::errorBackMsg(kitTexts ? JQUserErrorUtil::failureText(code, msg) : msg);
}

// The passport the reply names is remembered with its token, in both tables.
void rememberAccount(const rapidjson::Value* data)
{
    const std::string name = content().text("user_name");
    const std::string token = Reader::textOr(data, "token");
    JQHandleDataBase::updateUser({{"user_name", name}, {"token", token}});
    JQHandleDataBase::addFirstTable(name, token);
}

// A failed registration is reported as "1" with the typed name. A success is reported as "0" with
// the reply's guid, which is stored as both "guid" and "sub_guid".
JQUserMsg::Ref registerReply(const rapidjson::Value* root, const std::string& name)
{
    const long long code = codeOf(root);
    if (code != 1) {
        JQStatisticalReport::registerReport("1", name);
        return JQUserErrorUtil::errorBackMsg(JQUserErrorUtil::failureText(code, Reader::textOr(root, "msg")));
    }
    const rapidjson::Value* data = Reader::object(root, "data");
    const std::optional<std::string> guid = Reader::text(data, "guid");
    content().set("user_list_count", "0");
    JQStatisticalReport::registerReport("0", guid.value_or(std::string()));
    content().set("user_name", name);
    content().setOrRemove("token_key", Reader::text(data, "token_key"));
    content().setOrRemove("guid", guid);
    content().setOrRemove("sub_guid", guid);
    content().setOrRemove("passport_id", Reader::text(data, "passport_id"));
    // This marker makes checkISShowQuick return true from now on.
    writeMarker(kUserSign, "JQ_user_Regist");
    rememberAccount(data);
    return success();
}

// A failure keeps the numeric code as text in the record. A success keeps the whole document alive
// in otherData, alongside the sub-account names.
JQUserMsg::Ref subListReply(const Document& document)
{
    const long long code = codeOf(document.get());
    if (code != 1)
        return JQUserErrorUtil::errorBackMsg(Reader::textOr(document.get(), "msg"), std::to_string(code));
    JQUserMsg::Ref record = success();
    record->isShowSubView = true;
    record->otherData = document;
    const rapidjson::Value* data = Reader::object(document.get(), "data");
    record->arrayData =
        std::make_shared<std::vector<std::string>>(JQUserHandle::makeSubArray(Reader::array(data, "sub_guid_list")));
    return record;
}

JQUserMsg::Ref referReply(const rapidjson::Value* root, const std::string& name, const std::string& subtype)
{
    const long long code = codeOf(root);
    if (code != 1)
        return JQUserErrorUtil::errorBackMsg(JQUserErrorUtil::failureText(code, Reader::textOr(root, "msg")));
    const rapidjson::Value* data = Reader::object(root, "data");
    const rapidjson::Value* list = Reader::array(data, "sub_guid_list");
    // Only the first entry of "sub_guid_list" is used. An empty or missing list leaves "sub_guid"
    // removed.
    const rapidjson::Value* first = list && !list->Empty() ? &(*list)[0] : nullptr;
    const std::optional<std::string> subGuid = Reader::text(first, "sub_guid");
    // Subtype "reg" is reported and marked as a registration and "login" as a login; any other
    // subtype reports nothing.
    if (subtype == "reg") {
        JQStatisticalReport::registerReport("0", subGuid.value_or(std::string()));
        content().set("user_list_count", "0");
        writeMarker(kUserSign, "JQ_user_Regist");
    } else if (subtype == "login") {
        JQStatisticalReport::userloginReport("0", subGuid.value_or(std::string()));
    }
    content().set("user_name", name);
    content().setOrRemove("sub_guid", subGuid);
    content().setOrRemove("passport_id", Reader::text(data, "passport_id"));
    rememberAccount(data);
    return success();
}

// The token is added only when a local one exists.
JQUserHandle::Fields withToken(JQUserHandle::Fields fields)
{
    put(fields, "token", JQUserHandle::localToken());
    return fields;
}

// A synchronous request's reply bytes; none without a body or a reply.
Reply sendSync(const std::string& action, const JQUserHandle::Body& body)
{
    // Blocks until the reply arrives.
    if (!body)
        return std::nullopt;
    return JQRequestHandler::requestWithUrl(JQUserHandle::actionURL(action), body);
}

// On success, the caller reads the reply from otherData.
JQUserMsg::Ref syncLoginReply(const std::string& action, const JQUserHandle::Body& body)
{
    const Document document = readReply(action, sendSync(action, body));
    if (!document)
        return networkError();
    if (codeOf(document.get()) != 1)
        return JQUserErrorUtil::errorBackMsg(Reader::textOr(document.get(), "msg"));
    JQUserMsg::Ref record = success();
    record->otherData = document;
    return record;
}

} // namespace

// The device defaults come first and the caller's fields override equal keys; for example,
// {"game_id", "7"} replaces "123". "ver" is the first character of the system version, so "17.2"
// gives "1". The map goes through getMD5Str and is DES-encrypted with the account key.
JQUserHandle::Body JQUserHandle::makeSDKData(const std::map<std::string, std::string>& fields)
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

std::string JQUserHandle::lowerName(std::string name)
{
    // Lowers each byte with std::tolower.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

std::string JQUserHandle::actionURL(const std::string& action)
{
    return JQKitSettings::serviceURL(JQKitSettings::kUserService) + "/index.php?r=user/" + action;
}

// Tries "userlog_name" and then "user_name", skipping empty names; the first name that has a
// stored token wins.
std::optional<std::string> JQUserHandle::localToken()
{
    for (const char* key : {"userlog_name", "user_name"}) {
        const std::string name = content().text(key);
        if (name.empty())
            continue;
        if (auto token = JQHandleDataBase::getUserTokenByName(name))
            return token;
    }
    return std::nullopt;
}

// The url serves both as the address and as the action named in the parse error line.
void JQUserHandle::requestUserWithData(const Fields& fields, const JQTarget& target, const std::string& url)
{
    const Body body = makeSDKData(fields);
    auto done = [target, url](const Reply& reply, const Reply&) {
        const Document document = readReply(url, reply);
        target(document ? plainReply(document.get()) : networkError());
    };
    if (!body)
        host::MainQueue::post([done] { done(std::nullopt, std::nullopt); });
    else
        JQRequestHandler::requestWithUrl(url, body, done);
}

void JQUserHandle::requestCheckVistorExist(const JQTarget& target)
{
    requestUserWithData({}, target, actionURL("CheckVistorExist"));
}

void JQUserHandle::requestRegist(const JQTarget& target, const std::string& name, const std::string& password,
                                 const std::string& isUpgrade, const std::string& invitecode)
{
    const std::string user = JQUserHandle::lowerName(name);
    const Fields fields = {{"user_name", user},
                           {"user_password", escaped(password)},
                           {"is_upgrade", isUpgrade},
                           {"invite_code", invitecode}};
    sendFor("register", fields, target, [user](const rapidjson::Value* root) { return registerReply(root, user); });
}

void JQUserHandle::requestQuickLog(const JQTarget& target)
{
    // A failure is reported as "1" with "userlog_name". A success is reported as "0" with the guid
    // and sets "quicklog". The target runs before saveMsgWithType, so during that call content
    // does not yet hold this reply's token_key or guids.
    send("fastlogin", {}, [target](const Reply& reply) {
        const Document document = readReply("fastlogin", reply);
        if (!document) {
            target(networkError());
            return;
        }
        if (codeOf(document.get()) != 1) {
            JQStatisticalReport::userloginReport("1", content().text("userlog_name"));
            target(JQUserErrorUtil::errorBackMsg(Reader::textOr(document.get(), "msg")));
            return;
        }
        const rapidjson::Value* data = Reader::object(document.get(), "data");
        content().set("user_list_count", "0");
        JQStatisticalReport::userloginReport("0", Reader::textOr(data, "guid"));
        content().set("quicklog", "1");
        JQUserMsg::Ref record = success();
        // A missing "force_registe_warn" becomes "0".
        record->forceRegisteWarn = std::to_string(Reader::integer(data, "force_registe_warn").value_or(0));
        target(record);
        saveMsgWithType(0, *document);
    });
}

void JQUserHandle::requestUserLogOut(const JQTarget& target, const std::string& type)
{
    const Fields fields = withToken({{"user_guid", content().text("sub_guid")}});
    // The reply is ignored: the logout is reported and the local state cleared whether or not the
    // request succeeded. Type "1" calls the target, then removes the session keys. Type "3"
    // removes only the guids and token_key, then calls the target. Any other type runs
    // callBackLogOut and clears all content.
    send("logout", fields, [target, type](const Reply&) {
        JQStatisticalReport::userlogoutReport("0", content().text("guid"));
        if (type == "1") {
            target(nullptr);
            content().remove({"userlog_name", "guid", "passport_id", "sub_guid", "tel_binded_status", "token_key",
                              "user_name", "quicklog"});
        } else if (type == "3") {
            content().remove({"guid", "sub_guid", "token_key"});
            target(nullptr);
        } else {
            callBackLogOut();
            content().clear();
        }
    });
}

void JQUserHandle::requestSendCode(const JQTarget& target, const std::string& phone, const std::string& act)
{
    Fields fields;
    // Act "2" sends only the phone. Other acts also send the user and token, and act "4" sends the
    // phone as "phone_end".
    if (act == "2") {
        fields = {{"phone_num", phone}, {"act", act}};
    } else {
        fields = withToken({{"user_name", content().text("user_name")}, {"act", act}});
        fields[act == "4" ? "phone_end" : "phone_num"] = phone;
    }
    sendFor("SendPhoneVerifyCode", fields, target, plainReply);
}

void JQUserHandle::requestResetPwd(const JQTarget& target, const std::string& phone, const std::string& newPwd)
{
    sendFor("getbackuserpassword", {{"phone_num", phone}, {"act", "2"}, {"new_password", escaped(newPwd)}}, target,
            plainReply);
}

void JQUserHandle::requestBind(const JQTarget& target, const std::string& phone, const std::string& verifyCode,
                               int type)
{
    // Types other than 1, 2 and 3 return without calling the target.
    if (type != 1 && type != 2 && type != 3)
        return;
    const Fields fields = withToken(
        {{"user_name", content().text("user_name")}, {"phone_num", phone}, {"act", "1"}, {"verify_code", verifyCode}});
    // Type 2 reads the bind data through plainReply; types 1 and 3 look only at the code and pass
    // on the service's message.
    if (type == 2)
        sendFor("bindtelephone", fields, target, plainReply);
    else
        sendFor("bindtelephone", fields, target,
                [](const rapidjson::Value* root) { return codeOnlyReply(root, false); });
}

void JQUserHandle::requestCheckUserName(const JQTarget& target, const std::string& username)
{
    sendFor("getusernameexist", {{"user_name", username}}, target, plainReply);
}

void JQUserHandle::requestChangePwd(const JQTarget& target, const std::string& password, const std::string& newPassword)
{
    const Fields fields = withToken({{"user_name", content().text("user_name")},
                                     {"user_password", escaped(password)},
                                     {"new_password", escaped(newPassword)}});
    sendFor("ModifyUserPassword", fields, target,
            [](const rapidjson::Value* root) { return codeOnlyReply(root, true); });
}

void JQUserHandle::requestFindPassword(const JQTarget& target, const std::string& phone, const std::string& verifyCode)
{
    sendFor("verifyphoneverifycode", {{"phone_num", phone}, {"act", "2"}, {"verify_code", verifyCode}}, target,
            plainReply);
}

void JQUserHandle::requestcheckPassword(const JQTarget& target, const std::string& phone, const std::string& verifyCode,
                                        const std::string& act)
{
    // The phone is sent both as "phone_end" and as "phone_num".
    const Fields fields = withToken({{"user_name", content().text("user_name")},
                                     {"phone_end", phone},
                                     {"phone_num", phone},
                                     {"act", act},
                                     {"verify_code", verifyCode}});
    sendFor("verifyphoneverifycode", fields, target, plainReply);
}

void JQUserHandle::requestFindUserName(const JQTarget& target, const std::string& phone)
{
    sendFor("getbackusername", {{"phone_num", phone}, {"act", "3"}}, target, plainReply);
}

void JQUserHandle::requestSubIDList(const JQTarget& target)
{
    const Fields fields = withToken({{"user_name", JQUserHandle::lowerName(content().text("user_name"))}});
    send("GetSubUserList", fields, [target](const Reply& reply) {
        const Document document = readReply("GetSubUserList", reply);
        target(document ? subListReply(document) : networkError());
    });
}

void JQUserHandle::gameLogReferAccount(const std::string& name, const std::string& password, const std::string& subtype,
                                       const JQTarget& target)
{
    const std::string user = JQUserHandle::lowerName(name);
    Fields fields = {
        {"user_name", user}, {"user_password", escaped(password)}, {"refer_type", "game_user"}, {"sub_type", subtype}};
    // "refer_name" is sent only when a guid is held.
    put(fields, "refer_name", content().get("guid"));
    sendFor("ReferAccount", fields, target,
            [user, subtype](const rapidjson::Value* root) { return referReply(root, user, subtype); });
}

void JQUserHandle::requestUserListWithTarget()
{
    JQBaseWindow& window = JQBaseWindow::instance();
    window.show();
    window.displayCustomAlertViewForWatting("请稍后");
    // Locally stored accounts take precedence; when there are any, no request is made.
    const JQHandleDataBase::Rows rows = JQHandleDataBase::getUserList();
    if (!rows.empty()) {
        std::vector<JQUserListEnt> users;
        for (const auto& row : rows) {
            const auto name = row.find("user_name");
            const auto token = row.find("token");
            users.push_back(
                {name == row.end() ? std::string() : name->second, token == row.end() ? std::string() : token->second});
        }
        if (auto centre = userCentre(false))
            centre->setUserArray(std::move(users));
        window.hideCustomAlertView();
        return;
    }
    // Once a fetch has been read, the marker stops any later fetch, even if that fetch returned no
    // names.
    if (JQKitFiles::exists(markerPath(kUserListSign))) {
        window.hideCustomAlertView();
        return;
    }
    const Body body = makeSDKData({});
    // Without a readable reply it ends here: the list is fetched again next time.
    auto done = [](const Reply& reply, const Reply&) {
        JQBaseWindow::instance().hideCustomAlertView();
        const Document document = readReply("GetUserNameListByDevice", reply);
        if (!document)
            return;
        const JQUserVCInterface::Ref centre = userCentre(false);
        const rapidjson::Value* list = Reader::array(Reader::object(document.get(), "data"), "list");
        std::vector<std::string> names;
        std::vector<JQUserListEnt> users;
        // Non-string entries are skipped, and users from the service have empty tokens.
        for (rapidjson::SizeType i = 0; list && i < list->Size(); ++i) {
            if (!(*list)[i].IsString())
                continue;
            names.push_back((*list)[i].GetString());
            users.push_back({names.back(), std::string()});
        }
        if (centre)
            centre->setUserArray(std::move(users));
        if (!names.empty())
            saveUserList(names);
        // The marker is written for any readable reply, including one with an empty list.
        writeMarker(kUserListSign, "JQ_userlist_Regist");
    };
    if (!body)
        host::MainQueue::post([done] { done(std::nullopt, std::nullopt); });
    else
        JQRequestHandler::requestWithUrl(actionURL("GetUserNameListByDevice"), body, done);
}

JQUserMsg::Ref JQUserHandle::requestSubList(const Body& body)
{
    return syncLoginReply("GetSubUserList", body);
}

JQUserMsg::Ref JQUserHandle::requestSubLog(const Body& body)
{
    return syncLoginReply("SubUserlogin", body);
}

JQUserMsg::Ref JQUserHandle::isGameBind8062NO(const Body& body)
{
    // No reply gives the network error, while an unreadable reply gives "服务器错误".
    const Reply reply = sendSync("IsRefered", body);
    if (!reply)
        return networkError();
    const Document document = readReply("IsRefered", reply);
    if (!document)
        return JQUserErrorUtil::errorBackMsg("服务器错误");
    const long long code = codeOf(document.get());
    // Codes 1 and 29 both count as success. Other codes keep their numeric text and the kit's
    // failure text.
    if (code != 1 && code != 29) {
        JQUserMsg::Ref record = JQUserMsg::make();
        record->code = std::to_string(code);
        record->msg = JQUserErrorUtil::failureText(code, Reader::textOr(document.get(), "msg"));
        return record;
    }
    JQUserMsg::Ref record = success();
    // Code 29 marks the account as bound and stores "user_name", "sub_guid" and "passport_id",
    // removing any that the reply lacks.
    if (code == 29) {
        record->isBind8062NO = true;
        const rapidjson::Value* data = Reader::object(document.get(), "data");
        for (const char* key : {"user_name", "sub_guid", "passport_id"})
            content().setOrRemove(key, Reader::text(data, key));
    }
    return record;
}

JQUserMsg::Ref JQUserHandle::errorBackMsg(const std::string& msg, const std::string& code)
{
    return JQUserErrorUtil::errorBackMsg(msg, code);
}

std::vector<std::string> JQUserHandle::makeSubArray(const rapidjson::Value* subAccounts)
{
    std::vector<std::string> names;
    if (!subAccounts || !subAccounts->IsArray())
        return names;
    // An entry without "sub_user_name" gives an empty string, so names stay aligned with the
    // list's indices.
    for (const rapidjson::Value& entry : subAccounts->GetArray())
        names.push_back(Reader::textOr(&entry, "sub_user_name"));
    return names;
}

void JQUserHandle::saveMsgWithType(int type, const rapidjson::Value& reply)
{
    // Type 0 is used after a quick login. Type 1 also stores the reply's user name; other types
    // change nothing.
    if (type != 0 && type != 1)
        return;
    const rapidjson::Value* data = Reader::object(&reply, "data");
    const std::optional<std::string> guid = Reader::text(data, "guid");
    content().setOrRemove("token_key", Reader::text(data, "token_key"));
    content().setOrRemove("guid", guid);
    content().setOrRemove("sub_guid", guid);
    if (type == 1)
        content().setOrRemove("user_name", Reader::text(data, "user_name"));
}

void JQUserHandle::saveUserList(const std::vector<std::string>& names)
{
    JQHandleDataBase::insertUserList(names);
}

void JQUserHandle::deleteUserDataBase(const std::string& name)
{
    JQHandleDataBase::deleteUserByname(name);
}

bool JQUserHandle::checkISShowSubId()
{
    // A missing marker means the sub-account list is shown.
    return !JQKitFiles::exists(markerPath(kSubListSign));
}

void JQUserHandle::saveSubidSign()
{
    writeMarker(kSubListSign, "jq_user_sublist");
}

void JQUserHandle::changeSubSign()
{
    // Toggles the marker: it is removed when present and written when absent.
    if (JQKitFiles::exists(markerPath(kSubListSign)))
        removeMarker(kSubListSign);
    else
        saveSubidSign();
}

void JQUserHandle::removeSubidSign()
{
    removeMarker(kSubListSign);
}

bool JQUserHandle::checkISShowQuick()
{
    return JQKitFiles::exists(markerPath(kUserSign));
}

std::string JQUserHandle::getbindPhoeText()
{
    const auto status = content().get("tel_binded_status");
    // Only a status that parses to 1 gives "1"; a missing or other value gives "0".
    return status && Reader::parseInteger(*status) == 1 ? "1" : "0";
}

void JQUserHandle::changeTelbindedStatus(const std::string& status)
{
    content().set("tel_binded_status", status);
}

std::string JQUserHandle::getUserName()
{
    return content().text("user_name");
}

bool JQUserHandle::isShowbtnOption()
{
    // A missing option counts as shown; only "0" hides it.
    return !content().equals("option", "0");
}

void JQUserHandle::setISShowForgetGamePwd(bool show)
{
    content().set("isShowForgetGamePwd", show ? "1" : "0");
}

void JQUserHandle::setIsSendSMS(bool show)
{
    content().set("isShowSendSMS", show ? "1" : "0");
}

bool JQUserHandle::isShowForgetGamePwd()
{
    return content().equals("isShowForgetGamePwd", "1");
}

bool JQUserHandle::isShowSendSMS()
{
    return content().equals("isShowSendSMS", "1");
}

bool JQUserHandle::isQuickLogin()
{
    return content().equals("quicklog", "1");
}
