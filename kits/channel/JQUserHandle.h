// The channel kit's account logic: one operation per account service action (fields built,
// body encrypted, reply read into a JQUserMsg for the caller's target, login state kept in the
// content dictionary, the database and marker files, usage reports sent), the login sequences
// that string them together on the background queue, the openers of the user centre's screens
// and the operations that end a flow by telling the game. Class operations only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kits/channel/JQUserListEnt.h"
#include "kits/channel/JQUserMsg.h"
#include "kits/channel/JQUserVCInterface.h"

class JQUserHandle
{
  public:
    using Fields = std::map<std::string, std::string>;
    using Body = std::optional<std::string>;

    // The request's fields over the eight device fields ("idfa", "mac", "channel_name", "ver",
    // "current_app_id", "udid", "sdk_ver", "game_id"; a request field of the same name wins),
    // as sorted key=value text encrypted under the account key: the POST body. None when the
    // encryption fails; such a request is not sent.
    static Body makeSDKData(const std::map<std::string, std::string>& fields);
    // The address of an account service action: the user service's base address,
    // "/index.php?r=user/" and the action.
    static std::string actionURL(const std::string& action);

    // Requests answered on the main thread through the target.
    static void requestCheckVistorExist(const JQTarget& target);
    static void requestRegist(const JQTarget& target, const std::string& name, const std::string& password,
                              const std::string& isUpgrade, const std::string& invitecode);
    static void requestQuickLog(const JQTarget& target);
    // type "1" back to the login view, "3" switching the sub-account, anything else the
    // game's logout. The target's action gets null.
    static void requestUserLogOut(const JQTarget& target, const std::string& type);
    static void requestSendCode(const JQTarget& target, const std::string& phone, const std::string& act);
    static void requestResetPwd(const JQTarget& target, const std::string& phone, const std::string& newPwd);
    // type 2 plain reply, 1 and 3 code only; any other type sends nothing.
    static void requestBind(const JQTarget& target, const std::string& phone, const std::string& verifyCode,
                            int type);
    static void requestCheckUserName(const JQTarget& target, const std::string& username);
    static void requestChangePwd(const JQTarget& target, const std::string& password, const std::string& newPassword);
    static void requestFindPassword(const JQTarget& target, const std::string& phone, const std::string& verifyCode);
    static void requestcheckPassword(const JQTarget& target, const std::string& phone, const std::string& verifyCode,
                                     const std::string& act);
    static void requestFindUserName(const JQTarget& target, const std::string& phone);
    static void requestSubIDList(const JQTarget& target);
    // subtype "login" or "reg".
    static void gameLogReferAccount(const std::string& name, const std::string& password, const std::string& subtype,
                                    const JQTarget& target);
    // The login view's passport list, from the database or once from the server.
    static void requestUserListWithTarget();
    // Sends the fields to the address and answers with the plain reply.
    static void requestUserWithData(const Fields& fields, const JQTarget& target, const std::string& url);

    // Synchronous requests of the background sequences (ready bodies).
    static JQUserMsg::Ref requestSubList(const Body& body);
    static JQUserMsg::Ref requestSubLog(const Body& body);
    static JQUserMsg::Ref isGameBind8062NO(const Body& body);

    static JQUserMsg::Ref errorBackMsg(const std::string& msg, const std::string& code = std::string());
    // The "sub_user_name" of each sub-account object, in order.
    static std::vector<std::string> makeSubArray(const rapidjson::Value* subAccounts);
    // Stores a login reply: type 1 sub-account login, 0 quick play, anything else nothing.
    static void saveMsgWithType(int type, const rapidjson::Value& reply);
    static void saveUserList(const std::vector<std::string>& names);
    static void deleteUserDataBase(const std::string& name);

    // Marker files in the Library folder.
    static bool checkISShowSubId();
    static void saveSubidSign();
    static void changeSubSign();
    static void removeSubidSign();
    static bool checkISShowQuick();

    // Small readers and writers of the login state.
    static std::string getbindPhoeText();
    static void changeTelbindedStatus(const std::string& status);
    static std::string getUserName();
    static bool isShowbtnOption();
    static void setISShowForgetGamePwd(bool show);
    static void setIsSendSMS(bool show);
    static bool isShowForgetGamePwd();
    static bool isShowSendSMS();
    static bool isQuickLogin();

    // Screen openers in the kit window.
    static void showUserView();
    static void setUpUser();
    static void backTolog();
    static void showMsgViewWithMsg(const JQUserMsg::Ref& msg);
    static void showLogSubidView(const JQUserMsg::Ref& msg);
    static void showLogGamePwdV(const JQUserMsg::Ref& msg);

    // Login sequences. `password` none for a token login.
    static void request8062Log(const JQTarget& target, const std::string& username,
                               const std::optional<std::string>& password);
    static void requestWithLastUser(const JQTarget& target);
    // Logs in the sub-account at `index` of a sub-account list reply (its record from
    // requestSubIDList or the passport login).
    static void requestServSubLog(const JQUserMsg::Ref& reply, size_t index, const JQTarget& target);
    static void showStateGame(const std::string& state);
    static void saveGamePwd(const std::string& password);

    // Flow endings that tell the game.
    static void callBackGame();
    static void callBackGameSuccess();
    static void callGameNameBackGame(const std::string& name, const std::string& password);
    static void callBackForgetGamePwd();
    static void callBackLogOut();
    static void logSendSMSCallback(const std::string& value);
    static void closeSDK();

    // ASCII letters lower-cased, as names are sent and stored.
    static std::string lowerName(std::string name);
    // The local token of the logged-in passport.
    static std::optional<std::string> localToken();
    // The kit window's user centre; with `make`, a new one made root when there is none.
    static JQUserVCInterface::Ref userCentre(bool make);
};
