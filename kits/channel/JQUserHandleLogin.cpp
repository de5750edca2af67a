// JQUserHandle: the login sequences, the screen openers and the flow endings that tell the game.
#include "kits/channel/JQUserHandle.h"

#include "host/BackgroundQueue.h"
#include "host/MainQueue.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContainerV.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQFoundation.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQMessageHandle.h"
#include "kits/channel/JQReplyReader.h"
#include "kits/channel/JQStatisticalReport.h"
#include "kits/channel/JQVDataCacheEnt.h"
#include "kits/channel/ZAVAZ.h"

namespace {

using Reader = JQReplyReader;

// Shorthand for the shared content dictionary that holds the login state read and written
// throughout these sequences.
JQContentInfo& content()
{
    return JQContentInfo::getContentIfo();
}

// The account key from the kit settings. The same key encrypts game passwords in saveGamePwd and
// decrypts them in decrypted, so both directions depend on it.
std::string accountKey()
{
    return JQKitSettings::value(JQKitSettings::kAccountKey);
}

// Gives the row's value for the column, or empty when the row lacks it, so a missing column and an
// empty one look the same to callers.
std::string column(const JQDataBase::Row& row, const char* key)
{
    const auto found = row.find(key);
    return found == row.end() ? std::string() : found->second;
}

// A kept password in the clear; empty when it cannot be decrypted.
std::string decrypted(const std::string& password)
{
    return DESUtils::decryptUseDES(password, accountKey()).value_or(std::string());
}

// Background sequences use this to hand replies and game calls to the main queue.
void onMain(std::function<void()> task)
{
    host::MainQueue::post(std::move(task));
}

// The target and message are captured by value, so both outlive the background task that posted
// them.
void toTarget(const JQTarget& target, const JQUserMsg::Ref& msg)
{
    onMain([target, msg] { target(msg); });
}

const rapidjson::Value* replyData(const JQUserMsg::Ref& msg)
{
    // The reply's "data" object, or null when there is no message or no parsed reply.
    return msg && msg->otherData ? Reader::object(msg->otherData.get(), "data") : nullptr;
}

std::shared_ptr<const std::vector<std::string>> subNames(const rapidjson::Value* list)
{
    // The name of each sub-account in the list, wrapped in the shared vector that a message's
    // arrayData holds.
    return std::make_shared<std::vector<std::string>>(JQUserHandle::makeSubArray(list));
}

void askGamePassword(const JQUserMsg::Ref& msg, const std::string& gameName, const JQTarget& target)
{
    // Marks the list reply so the target can show the game-password screen for gameName instead of
    // a login result.
    msg->isShowGamePwdView = true;
    msg->gamename = gameName;
    toTarget(target, msg);
}

void askGameLogin(const std::string& name, const std::string& password)
{
    // Posted because callGameNameBackGame shows an alert and calls the game's delegate.
    onMain([name, password] { JQUserHandle::callGameNameBackGame(name, password); });
}

// After a successful sub-account login: a system message before the game, or the game told.
void loginCompletion(const JQTarget& target)
{
    // Area "7" is checked after each successful sub-account login. Only a message that asks to be
    // shown goes to the target, and then the window stays open and the game is not called.
    const JQUserMsg::Ref message = JQMessageHandle::requestMessageWithArea("7");
    if (message && message->isShowMessage) {
        toTarget(target, message);
        return;
    }
    // Otherwise the window closes and the game's login callback gets whatever token_key the
    // content dictionary now holds.
    onMain([] {
        JQUserHandle::closeSDK();
        if (auto delegate = ZAVAZ::delegate(); delegate && delegate->loginCallBack)
            delegate->loginCallBack(content().text("token_key"));
    });
}

// Logs the sub-account in; a failure goes to the target, as the picker when `pickerList` is given.
void subAccountLogin(const std::string& subGuid, const std::string& token, const JQTarget& target,
                     const rapidjson::Value* pickerList, bool report)
{
    // Blocks the background queue on the sub-account login, with a body built from the
    // sub-account's guid and the passport token.
    const JQUserMsg::Ref login = JQUserHandle::requestSubLog(JQUserHandle::makeSDKData({{"user_guid", subGuid}, {"token", token}}));
    // Code "1" is success. The reply is stored as a type 1 login before the completion runs, so
    // the completion reads the new state.
    if (login->code == "1") {
        // Usage reports send "0" after a success and "1" after a failure, each with the
        // sub-account's guid. requestServSubLog passes report false and sends none.
        if (report)
            JQStatisticalReport::userloginReport("0", subGuid);
        JQUserHandle::saveMsgWithType(1, *login->otherData);
        loginCompletion(target);
        return;
    }
    if (report)
        JQStatisticalReport::userloginReport("1", subGuid);
    // With a picker list, a failed login becomes a picker: the target gets the names so another
    // sub-account can be chosen.
    if (pickerList) {
        login->isShowSubView = true;
        login->arrayData = subNames(pickerList);
    }
    toTarget(target, login);
}

void offerPicker(const JQUserMsg::Ref& list, const rapidjson::Value* subs, const JQTarget& target)
{
    // The successful list reply itself is reused as the picker message.
    list->isShowSubView = true;
    list->arrayData = subNames(subs);
    toTarget(target, list);
}

// The passport's sub-account decision, on the background queue.
void passportLogin(const JQTarget& target, const std::string& name, const JQUserHandle::Body& body)
{
    // A synchronous list request. Any code other than "1" goes to the target unchanged, and
    // nothing is written to the content dictionary or the database.
    const JQUserMsg::Ref list = JQUserHandle::requestSubList(body);
    if (list->code != "1") {
        toTarget(target, list);
        return;
    }
    const rapidjson::Value* data = replyData(list);
    const rapidjson::Value* subs = Reader::array(data, "sub_guid_list");
    const std::string token = Reader::textOr(data, "token");
    // The name as sent (lower-cased by request8062Log) is kept apart from the server's user_name,
    // which may differ. Both get the token at the end.
    content().set("userlog_name", name);
    // setOrRemove drops a key the reply lacks, so no value from an earlier passport survives.
    for (const char* key : {"user_name", "tel_binded_status", "passport_id"})
        content().setOrRemove(key, Reader::text(data, key));

    // Exactly one sub-account: it is used without asking. user_list_count is "0" here and "1" in
    // the other branch.
    if (subs && subs->Size() == 1) {
        const rapidjson::Value* entry = &(*subs)[0];
        const std::string subGuid = Reader::textOr(entry, "sub_guid");
        content().set("sub_guid", subGuid);
        content().set("user_list_count", "0");
        // An entry with refer_type 2 is not logged in here. The game logs in with the first kept
        // password for this passport, and without one the target is asked for it.
        if (Reader::integer(entry, "refer_type") == 2) {
            const JQHandleDataBase::Rows kept = JQHandleDataBase::getSubNOByName(name);
            if (kept.empty() || column(kept.front(), "sub_password").empty())
                askGamePassword(list, Reader::textOr(entry, "refer_name"), target);
            else
                askGameLogin(column(kept.front(), "sub_name"), decrypted(column(kept.front(), "sub_password")));
        } else {
            subAccountLogin(subGuid, token, target, nullptr, true);
        }
    } else {
        // Zero or several sub-accounts. When checkISShowSubId is true, kept choices are ignored
        // and the picker is always offered.
        content().set("user_list_count", "1");
        const JQHandleDataBase::Rows kept =
            JQUserHandle::checkISShowSubId() ? JQHandleDataBase::Rows() : JQHandleDataBase::getSubNOByName(name);
        if (kept.empty()) {
            offerPicker(list, subs, target);
        } else {
            const JQDataBase::Row& chosen = kept.front();
            content().set("sub_guid", column(chosen, "sub_guid"));
            // A kept choice with isgameid "0" is a game-account choice. requestServSubLog and
            // saveGamePwd write "0" for those and "1" for ordinary sub-accounts.
            if (column(chosen, "isgameid") == "0") {
                if (column(chosen, "sub_password").empty())
                    askGamePassword(list, column(chosen, "sub_name"), target);
                else
                    askGameLogin(column(chosen, "sub_name"), decrypted(column(chosen, "sub_password")));
            } else {
                // An ordinary kept choice logs in at once. On failure, the target gets the picker
                // built from this reply's list.
                subAccountLogin(column(chosen, "sub_guid"), token, target, subs, true);
            }
        }
    }

    // Runs after every success branch. Since toTarget only posts, the target may run before this.
    // The token is saved under the login name and, if it differs, the server's user name; then
    // addFirstTable records the login name.
    const std::string loginName = content().text("userlog_name");
    const std::string userName = Reader::textOr(data, "user_name");
    JQHandleDataBase::updateUser({{"user_name", loginName}, {"token", token}});
    if (loginName != userName)
        JQHandleDataBase::updateUser({{"user_name", userName}, {"token", token}});
    JQHandleDataBase::addFirstTable(loginName, token);
}

// The last passport's name and the game's accounts go into the user centre's flow values.
void fillLoginValues(JQUserVCInterface& centre)
{
    // The first user row supplies username. Game fields are copied only when the content
    // dictionary has a gamename, with an empty game list if none is kept.
    const JQHandleDataBase::Rows first = JQHandleDataBase::getFirstUser();
    if (!first.empty())
        centre.userMsg()["username"] = column(first.front(), "user_name");
    if (!content().hasText("gamename"))
        return;
    centre.setGameArray(content().gameArray().value_or(std::vector<JQUserListEnt>()));
    centre.userMsg()["gamename"] = content().text("gamename");
    centre.userMsg()["password"] = content().text("password");
}

JQBaseWindow& showWindow(bool waiting)
{
    // Shows the window first; with waiting, the wait alert goes over it. The picker and password
    // openers pass false.
    JQBaseWindow& window = JQBaseWindow::instance();
    window.show();
    if (waiting)
        window.displayCustomAlertViewForWatting("请稍等");
    return window;
}

// The user centre made the window's root (reusing the one there unless `fresh`).
JQUserVCInterface::Ref rootCentre(bool fresh)
{
    // fresh always puts a new user centre at the root. If making one fails, the old root stays and
    // null is returned.
    if (fresh) {
        JQUserVCInterface::Ref centre = JQUserVCInterface::make();
        if (centre)
            JQBaseWindow::instance().setRootViewController(centre);
        return centre;
    }
    // Without fresh, this defers to userCentre(true), which makes a new centre only when the root
    // is not a user centre.
    return JQUserHandle::userCentre(true);
}

// The game's "suc", on the background queue: the binding check of a game-account login, then
// the sub-account's token, the message check and the bookkeeping.
void gameLoginSucceeded(bool gameMode)
{
    // gameMode is set by showStateGame when the user centre's logInType is non-zero.
    if (gameMode) {
        // Checks whether the game account under guid is bound. If the check itself fails, the
        // window closes and the game is still told of success.
        const JQUserMsg::Ref bound = JQUserHandle::isGameBind8062NO(
            JQUserHandle::makeSDKData({{"refer_type", "game_user"}, {"refer_name", content().text("guid")}}));
        if (bound->code != "1") {
            onMain([] {
                JQUserHandle::closeSDK();
                JQUserHandle::callBackGameSuccess();
            });
            return;
        }
        // An unbound account stops here: the wait alert is hidden and the centre shows its game
        // alert. No sub-account login or bookkeeping follows.
        if (!bound->isBind8062NO) {
            onMain([] {
                JQBaseWindow::instance().hideCustomAlertView();
                if (auto centre = JQUserHandle::userCentre(false))
                    centre->showGameAlertV();
            });
            return;
        }
    }
    // Sub-account login with an empty token for the kept sub_guid. Only a success replaces
    // token_key.
    const JQUserMsg::Ref login =
        JQUserHandle::requestSubLog(JQUserHandle::makeSDKData({{"user_guid", content().text("sub_guid")}, {"token", ""}}));
    const rapidjson::Value* data = replyData(login);
    if (login->code == "1")
        content().setOrRemove("token_key", Reader::text(data, "token_key"));
    // The area "7" message is flagged isGameNO before it can reach the message view.
    const JQUserMsg::Ref message = JQMessageHandle::requestMessageWithArea("7");
    if (message)
        message->isGameNO = true;
    // The message view opens only when the message's code is "1" and a centre exists. Otherwise
    // the window closes and the game hears of success. The bookkeeping below carries on in the
    // background after this is posted.
    onMain([message] {
        auto centre = JQUserHandle::userCentre(false);
        if (message && message->code == "1" && centre) {
            centre->showMsgViewWithMsg(message);
            return;
        }
        JQUserHandle::closeSDK();
        JQUserHandle::callBackGameSuccess();
    });
    const auto userName = Reader::text(data, "user_name");
    const auto token = Reader::text(data, "token");
    // Saved only when the login reply has both a user name and a token, so a failed login leaves
    // the database as it was.
    if (userName && token) {
        JQHandleDataBase::updateUser({{"user_name", *userName}, {"token", *token}});
        JQHandleDataBase::addFirstTable(*userName, *token);
    }
    // A password held under gamepwd is kept encrypted after the success; saveGamePwd also removes
    // the key.
    if (const auto password = content().get("gamepwd"))
        JQUserHandle::saveGamePwd(*password);
}

// A failed game login forgets the kept password wherever the passport login would find it.
void forgetGamePassword()
{
    // Deletes the game-password entry for this name and sub-account. The sub table's password is
    // blanked only when its first row for the lower-cased name is this sub-account and holds one;
    // that row's name and isgameid are kept.
    const std::string name = content().text("user_name");
    const std::string subGuid = content().text("sub_guid");
    JQHandleDataBase::deleteGamePwdWithName(name, subGuid);
    const JQHandleDataBase::Rows kept = JQHandleDataBase::getSubNOByName(JQUserHandle::lowerName(name));
    if (!kept.empty() && column(kept.front(), "sub_guid") == subGuid && !column(kept.front(), "sub_password").empty())
        JQHandleDataBase::updateSubTableWithPwd("", JQUserHandle::lowerName(name), column(kept.front(), "sub_name"),
                                                subGuid, column(kept.front(), "isgameid"));
}

} // namespace

JQUserVCInterface::Ref JQUserHandle::userCentre(bool make)
{
    JQBaseWindow& window = JQBaseWindow::instance();
    // The root counts as a user centre only if the cast succeeds; any other root counts as none.
    auto centre = std::dynamic_pointer_cast<JQUserVCInterface>(window.rootViewController());
    if (!centre && make)
        centre = rootCentre(true);
    return centre;
}

void JQUserHandle::showUserView()
{
    showWindow(true);
    const JQUserVCInterface::Ref centre = userCentre(true);
    if (!centre)
        return;
    fillLoginValues(*centre);
    // Transition type 0 here, 2 in backTolog.
    centre->showLoginViewWithTransitionType(0);
}

void JQUserHandle::setUpUser()
{
    // Needs a logged-in sub-account: with no content or no sub_guid nothing opens. A fresh centre
    // is always made.
    if (content().empty() || !content().has("sub_guid"))
        return;
    showWindow(true);
    if (const JQUserVCInterface::Ref centre = rootCentre(true))
        centre->showSetUpUserView(0);
}

void JQUserHandle::backTolog()
{
    // With no root there is no open window to return to, so nothing is requested or shown.
    if (!JQBaseWindow::instance().rootViewController())
        return;
    // The passport list is refreshed before the login view is refilled.
    requestUserListWithTarget();
    const JQUserVCInterface::Ref centre = userCentre(false);
    if (!centre)
        return;
    fillLoginValues(*centre);
    centre->showLoginViewWithTransitionType(2);
}

void JQUserHandle::showMsgViewWithMsg(const JQUserMsg::Ref& msg)
{
    showWindow(true);
    if (const JQUserVCInterface::Ref centre = userCentre(true))
        centre->showMsgViewWithMsg(msg);
}

void JQUserHandle::showLogSubidView(const JQUserMsg::Ref& msg)
{
    showWindow(false);
    if (const JQUserVCInterface::Ref centre = userCentre(true)) {
        // View flag 1 is pushed onto the centre's back cache before the screen opens, as in
        // showLogGamePwdV.
        centre->backVDateCache().pushViewFlag(1);
        centre->showLogSubidView(msg);
    }
}

void JQUserHandle::showLogGamePwdV(const JQUserMsg::Ref& msg)
{
    showWindow(false);
    if (const JQUserVCInterface::Ref centre = userCentre(true)) {
        centre->backVDateCache().pushViewFlag(1);
        centre->showLogGamePwdV(msg);
    }
}

void JQUserHandle::request8062Log(const JQTarget& target, const std::string& username,
                                  const std::optional<std::string>& password)
{
    // The name is lower-cased before both the request and the token lookup.
    const std::string name = lowerName(username);
    Fields fields = {{"user_name", name}};
    // A password that is empty or only spaces counts as none, and the kept token is sent instead.
    // With no kept token, neither field is sent.
    if (password && !JQFoundation::stringIsnilOrEmptyOrSpace(*password)) {
        // The password is percent-escaped before it goes into the encrypted body.
        fields["user_password"] = DESUtils::encodeToPercentEscapeStringUser(*password);
    } else if (const auto token = JQHandleDataBase::getUserTokenByName(name)) {
        fields["token"] = *token;
    }
    // The body is built on the caller's thread. A failed encryption gives none, which still
    // reaches requestSubList.
    const Body body = makeSDKData(fields);
    host::BackgroundQueue::post([target, name, body] { passportLogin(target, name, body); });
}

void JQUserHandle::requestWithLastUser(const JQTarget& target)
{
    // With no remembered passport, the target gets a bare code "-1" at once, on the calling
    // thread.
    const JQHandleDataBase::Rows first = JQHandleDataBase::getFirstUser();
    if (first.empty()) {
        JQUserMsg::Ref none = JQUserMsg::make();
        none->code = "-1";
        target(none);
        return;
    }
    const std::string name = column(first.front(), "user_name");
    // A fresh centre becomes root, with its navigation title hidden and the remembered name filled
    // in, before the token login starts.
    if (const JQUserVCInterface::Ref centre = rootCentre(true)) {
        if (const auto& title = centre->vContainer().navTitle())
            title->setHidden(true);
        centre->userMsg()["username"] = name;
        fillLoginValues(*centre);
    }
    request8062Log(target, name, std::nullopt);
}

void JQUserHandle::requestServSubLog(const JQUserMsg::Ref& reply, size_t index, const JQTarget& target)
{
    const rapidjson::Value* data = replyData(reply);
    const rapidjson::Value* subs = Reader::array(data, "sub_guid_list");
    // A reply without a list, or an index past its end, does nothing and never calls the target.
    if (!subs || index >= subs->Size())
        return;
    const rapidjson::Value* entry = &(*subs)[static_cast<rapidjson::SizeType>(index)];
    const std::string userName = lowerName(Reader::textOr(data, "user_name"));
    const std::string subGuid = Reader::textOr(entry, "sub_guid");
    const std::string referName = Reader::textOr(entry, "refer_name");
    // Copied at once on the calling thread. Only the refer_type 2 branch below sets sub_guid.
    for (const char* key : {"passport_id", "user_name"})
        content().setOrRemove(key, Reader::text(data, key));

    if (Reader::integer(entry, "refer_type") != 2) {
        const std::string token = Reader::textOr(data, "token");
        // subs points into the reply's data, and capturing reply keeps the message holding it.
        host::BackgroundQueue::post([reply, subs, userName, subGuid, referName, token, target] {
            // Unless checkISShowSubId is true, the choice is remembered with isgameid "1", so the
            // next passport login of this name uses it without the picker.
            if (!checkISShowSubId())
                JQHandleDataBase::updateSubTableWithPwd("", userName, referName, subGuid, "1");
            subAccountLogin(subGuid, token, target, subs, false);
        });
        return;
    }
    content().set("sub_guid", subGuid);
    const JQHandleDataBase::Rows kept = JQHandleDataBase::getGamePwdByName(userName, subGuid);
    // The first kept row with a password is used: the game is asked to log in, and the encrypted
    // password is written back into the sub table unless checkISShowSubId is true.
    for (const JQDataBase::Row& row : kept) {
        const std::string password = column(row, "sub_password");
        if (password.empty())
            continue;
        callGameNameBackGame(column(row, "sub_name"), decrypted(password));
        if (!checkISShowSubId())
            JQHandleDataBase::updateSubTableWithPwd(password, userName, referName, subGuid, "0");
        return;
    }
    // The blank sub-table entry is skipped only when checkISShowSubId is true and no game-password
    // row exists. The target is then asked for the game password directly, on the calling thread.
    if (!checkISShowSubId() || !kept.empty())
        JQHandleDataBase::updateSubTableWithPwd("", userName, referName, subGuid, "0");
    JQUserMsg::Ref ask = JQUserMsg::make();
    ask->code = "1";
    ask->isShowGamePwdView = true;
    ask->gamename = referName;
    target(ask);
}

void JQUserHandle::showStateGame(const std::string& state)
{
    const JQUserVCInterface::Ref centre = userCentre(false);
    // Game mode means a centre whose login type is not 0; with no centre it is off.
    const bool gameMode = centre && centre->logInType() != 0;
    if (state == "suc") {
        host::BackgroundQueue::post([gameMode] { gameLoginSucceeded(gameMode); });
        return;
    }
    // Any state but "suc" is a failure. The centre shows it, the kept password is forgotten, and,
    // outside game mode and unless gamepwdClick is "1", the password screen opens again for the
    // account under guid.
    if (centre)
        centre->showGameErro(state);
    forgetGamePassword();
    if (!centre || gameMode || centre->userMsg()["gamepwdClick"] == "1")
        return;
    JQUserMsg::Ref ask = JQUserMsg::make();
    ask->gamename = content().text("guid");
    centre->backVDateCache().pushViewFlag(13);
    centre->showLogGamePwdV(ask);
}

void JQUserHandle::saveGamePwd(const std::string& password)
{
    // Written to both the sub table and the game-password table. gamepwd is removed even when
    // encryption fails.
    const auto encrypted = DESUtils::encryptUseDES(password, accountKey());
    if (encrypted) {
        const std::string name = content().text("user_name");
        const std::string gameName = content().text("guid");
        const std::string subGuid = content().text("sub_guid");
        JQHandleDataBase::updateSubTableWithPwd(*encrypted, name, gameName, subGuid, "0");
        JQHandleDataBase::updateGamePwdWithPwd(*encrypted, name, gameName, subGuid);
    }
    content().remove("gamepwd");
}

void JQUserHandle::callBackGame()
{
    closeSDK();
    const auto delegate = ZAVAZ::delegate();
    if (!delegate)
        return;
    const std::string token = content().text("token_key");
    // isQuickLogin picks which callback gets the token. If the chosen one is missing, the game is
    // told nothing, though the window is already closed.
    if (isQuickLogin()) {
        if (delegate->quickLogCallBack)
            delegate->quickLogCallBack(token);
    } else if (delegate->loginCallBack) {
        delegate->loginCallBack(token);
    }
}

void JQUserHandle::callBackGameSuccess()
{
    if (auto delegate = ZAVAZ::delegate(); delegate && delegate->gameLoginSuc)
        delegate->gameLoginSuc();
}

void JQUserHandle::callGameNameBackGame(const std::string& name, const std::string& password)
{
    const auto delegate = ZAVAZ::delegate();
    if (!delegate || !delegate->gameLoginCallback)
        return;
    // Reached only when the game supplies gameLoginCallback. It shows the logging-in alert and
    // records the account under guid, which showStateGame, gameLoginSucceeded and saveGamePwd read
    // later.
    JQBaseWindow::instance().displayCustomAlertViewForWatting("登录中...");
    content().set("guid", name);
    delegate->gameLoginCallback(name, password);
}

void JQUserHandle::callBackForgetGamePwd()
{
    closeSDK();
    if (auto delegate = ZAVAZ::delegate(); delegate && delegate->callBackForgetGamePwd)
        delegate->callBackForgetGamePwd();
}

void JQUserHandle::callBackLogOut()
{
    // The game gets the current sub_guid, or empty when none is set.
    if (auto delegate = ZAVAZ::delegate(); delegate && delegate->logOutCallBack)
        delegate->logOutCallBack(content().text("sub_guid"));
}

void JQUserHandle::logSendSMSCallback(const std::string& value)
{
    if (auto delegate = ZAVAZ::delegate(); delegate && delegate->logSendSMSCallback)
        delegate->logSendSMSCallback(value);
}

void JQUserHandle::closeSDK()
{
    JQBaseWindow::instance().close();
}
