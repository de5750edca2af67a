// DUVedoroza: the account operations (name and password, automatic device account, bind,
// password change, external-account and social login, game servers, version and advert
// queries, web and community pages) and their reply handlers.
#include "kits/publisher/DUVedoroza.h"

#include "kits/channel/JQReplyReader.h"
#include "kits/publisher/ZRKitHooks.h"
#include "kits/publisher/ZRKitSettings.h"

namespace {

// HTTP method names handed to sendSync and requestWithURL; the server-list, server-login, version,
// advert and external-account calls use GET, and the others use POST.
const char kPOST[] = "POST";
const char kGET[] = "GET";

// Turns an absent optional into an empty string, so entity fields and caller input can be logged
// or sent as parameters without a separate check.
std::string entityText(const std::optional<std::string>& value)
{
    return value.value_or(std::string());
}

} // namespace

// Invokes a delegate callback only when it is set. Callers pass nullptr when they have no
// delegate, which makes the call a no-op instead of a crash.
void DUVedoroza::call(const ZRDelegate::EntityCallBack& callBack, int32_t code, const std::string& msg,
                      const ZREntity::Ref& entity)
{
    if (callBack)
        callBack(code, msg, entity);
}

// --- Parameters

ZRParams DUVedoroza::loginParams(const std::string& name, const std::string& password) const
{
    // The name is sent as given and the password only as its ZRUtils::md5 digest. The login keys
    // differ from the registration keys ("username"/"userpass" here, "user_name"/"password"
    // there).
    return {{"username", name}, {"userpass", ZRUtils::md5(password)}};
}

ZRParams DUVedoroza::registParams(const std::string& name, const std::string& password) const
{
    // Registration also sends the two ids stored by init, as "u" and "u2".
    return {{"user_name", name}, {"password", ZRUtils::md5(password)}, {"u", uionId}, {"u2", uionSId}};
}

ZRParams DUVedoroza::bindParams(const std::string& name, const std::string& password)
{
    // The account being bound is the automatic device account. Its old name and password are
    // derived again from uniqueDeviceId, which is why bind and bindSync store the device id before
    // these parameters are built. Both passwords are sent as digests.
    return {{"user_name", getUserNameForAutoRegist()},
            {"new_user_name", name},
            {"password", ZRUtils::md5(getPassWordForAutoRegist())},
            {"new_password", ZRUtils::md5(password)}};
}

ZRParams DUVedoroza::serverListParams() const
{
    // Without a cached entity, uid and zrsso go out as empty strings and the request is still
    // made. The overloads that take explicit credentials build an entity first.
    return {{"pid", productId},
            {"uid", zrEntity ? entityText(zrEntity->uId) : ""},
            {"zrsso", zrEntity ? entityText(zrEntity->zrsso) : ""},
            {"act", "User.getServersList"}};
}

ZRParams DUVedoroza::initServerParams(const std::string& id) const
{
    // Carries the current timestamp from ZRUtils::getTimeStampString, so no two server-login
    // requests have identical parameters.
    return {{"pid", productId},
            {"rid", id},
            {"uid", zrEntity ? entityText(zrEntity->uId) : ""},
            {"uname", zrEntity ? entityText(zrEntity->uName) : ""},
            {"timestamp", ZRUtils::getTimeStampString()},
            {"zrsso", zrEntity ? entityText(zrEntity->zrsso) : ""},
            {"act", "User.login"}};
}

// --- Automatic device account

std::string DUVedoroza::getUserNameForAutoRegist()
{
    // Fills uniqueDeviceId lazily from the device identifier, and later calls reuse it. For
    // example, an id of "ABCDEF123456789" gives the name "ABCDEF123456789@mobile".
    if (uniqueDeviceId.empty())
        uniqueDeviceId = getDeviceUDID();
    return uniqueDeviceId + "@mobile";
}

std::string DUVedoroza::getPassWordForAutoRegist()
{
    // Same lazy fill as for the name. For example, "ABCDEF123456789" gives the password
    // "ABCDEF1234".
    if (uniqueDeviceId.empty())
        uniqueDeviceId = getDeviceUDID();
    // An id shorter than ten characters is the whole password.
    return uniqueDeviceId.substr(0, 10);
}

ZREntity::Ref DUVedoroza::autoRegistSync(const std::string& deviceId)
{
    ZRUtils::log("[DUVedoroza autoRegistSync] username: %s", getUserNameForAutoRegist().c_str());
    // Replaces any cached identifier, so the name and password built next come from deviceId.
    uniqueDeviceId = deviceId;
    const std::string name = getUserNameForAutoRegist(), password = getPassWordForAutoRegist();
    loginSync(name, password);
    // Registration follows only a login that ends with code 4, and it uses the same name and
    // password. Success and every other failure return the login's result unchanged. The returned
    // entity is whatever the last handler that ran cached.
    if (lastErrorCode == 4)
        registSync(name, password);
    return zrEntity;
}

ZREntity::Ref DUVedoroza::autoRegistSync()
{
    return autoRegistSync(getDeviceUDID());
}

void DUVedoroza::autoRegist(const std::string& deviceId)
{
    ZRUtils::log("[DUVedoroza autoRegist] username: %s", getUserNameForAutoRegist().c_str());
    uniqueDeviceId = deviceId;
    // Marks an automatic-account flow as running. autoRegisteHandler reports only while this is 1,
    // and then clears it.
    processModel = 1;
    // Sends the result to the kit's own receiver instead of the game's. Because loginHandler
    // compares the delegate against selfDelegate_, a failed reply in this flow shows no toast.
    login(getUserNameForAutoRegist(), getPassWordForAutoRegist(), selfDelegate());
}

void DUVedoroza::autoRegist()
{
    autoRegist(getDeviceUDID());
}

void DUVedoroza::autoRegisteHandler()
{
    // Hands the current error state and entity to the game's autoRegistCallBack only during an
    // automatic-account flow. The reset that follows keeps a later call from reporting the same
    // flow again.
    if (processModel == 1 && zrDelegateOuter && zrDelegateOuter->autoRegistCallBack)
        zrDelegateOuter->autoRegistCallBack(lastErrorCode, lastErrorMsg, zrEntity);
    processModel = 0;
}

// --- Login and registration

ZREntity::Ref DUVedoroza::loginSync(const std::optional<std::string>& name, const std::optional<std::string>& password)
{
    ZRUtils::log("[DUVedoroza loginSync] user name: %s and password:********", entityText(name).c_str());
    // When the check refuses the input, nothing is sent and the entity cached so far is returned.
    if (!could_login_check(name, password))
        return zrEntity;
    // The name and password are dereferenced only after could_login_check has passed, so that
    // check must keep rejecting absent values. With a null delegate no callback runs, and the
    // reply is never treated as silent.
    loginHandler(sendSync(loginRestUrl, loginParams(*name, *password), kPOST), nullptr);
    return zrEntity;
}

void DUVedoroza::login(const std::optional<std::string>& name, const std::optional<std::string>& password)
{
    login(name, password, zrDelegateOuter);
}

void DUVedoroza::login(const std::optional<std::string>& name, const std::optional<std::string>& password,
                       const ZRDelegate::Ref& delegate)
{
    ZRUtils::log("[DUVedoroza login] user name: %s and password:********", entityText(name).c_str());
    // A refused input is reported to the delegate's loginCallBack synchronously, before any
    // request, with whatever error state is current.
    if (!could_login_check(name, password)) {
        call(delegate ? delegate->loginCallBack : nullptr, lastErrorCode, lastErrorMsg, zrEntity);
        return;
    }
    // The lambda captures the delegate by value, so the reply goes to the receiver chosen at call
    // time even if setZRDelegate changes it meanwhile. It reaches the kit through sharedInstance,
    // not through this.
    requestWithURL(loginRestUrl, loginParams(*name, *password), kPOST,
                   [delegate](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().loginHandler(data, delegate);
                   });
}

void DUVedoroza::loginHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate)
{
    // Silent only when the receiver is the kit's own, that is, during the automatic-account flow.
    const ZRReply reply = requestHandler(data, "login", delegate && delegate == selfDelegate_);
    ZRUtils::log("[DUVedoroza loginHandler] Login complete with code:(%d) and msg:(%s)", lastErrorCode,
                 lastErrorMsg.c_str());
    // zrEntity is replaced on every reply, failed ones included, by what
    // ZREntity::entityWithDictionary builds from it. A failed login therefore does not keep the
    // previous entity.
    cacheUserInfo(reply);
    if (lastErrorCode == 0) {
        zrRegisterRemoteNotification();
        // Successful logins and registrations report to the same address and differ only in the
        // kind: "login" here, "reg" in registHandler.
        lpTrack("login", lpUrl + "/regist.php");
    }
    if (delegate)
        call(delegate->loginCallBack, lastErrorCode, lastErrorMsg, zrEntity);
}

ZREntity::Ref DUVedoroza::registSync(const std::optional<std::string>& name, const std::optional<std::string>& password)
{
    ZRUtils::log("[DUVedoroza registSync] user name: %s and password:********", entityText(name).c_str());
    if (!could_login_check(name, password))
        return zrEntity;
    registHandler(sendSync(registRestUrl, registParams(*name, *password), kPOST), nullptr);
    return zrEntity;
}

void DUVedoroza::regist(const std::optional<std::string>& name, const std::optional<std::string>& password)
{
    regist(name, password, zrDelegateOuter);
}

void DUVedoroza::regist(const std::optional<std::string>& name, const std::optional<std::string>& password,
                        const ZRDelegate::Ref& delegate)
{
    ZRUtils::log("[DUVedoroza regist] user name: %s and password:********", entityText(name).c_str());
    if (!could_login_check(name, password)) {
        call(delegate ? delegate->registCallBack : nullptr, lastErrorCode, lastErrorMsg, zrEntity);
        return;
    }
    requestWithURL(registRestUrl, registParams(*name, *password), kPOST,
                   [delegate](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().registHandler(data, delegate);
                   });
}

void DUVedoroza::registHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate)
{
    // Registration replies are never silent, whatever delegate is passed.
    const ZRReply reply = requestHandler(data, "registration");
    ZRUtils::log("[DUVedoroza registHandler] Regist complete with code:(%d) and msg:(%s)", lastErrorCode,
                 lastErrorMsg.c_str());
    cacheUserInfo(reply);
    // Here tracking runs before push registration, the reverse of loginHandler.
    if (lastErrorCode == 0) {
        lpTrack("reg", lpUrl + "/regist.php");
        zrRegisterRemoteNotification();
    }
    if (delegate)
        call(delegate->registCallBack, lastErrorCode, lastErrorMsg, zrEntity);
}

// --- Bind and password change

ZREntity::Ref DUVedoroza::bindSync(const std::optional<std::string>& name, const std::optional<std::string>& password,
                                   const std::string& deviceId)
{
    ZRUtils::log("[DUVedoroza bindSync] username: %s", entityText(name).c_str());
    // The device id is stored before the input check, so bindParams derives the old credentials
    // from deviceId even if the check then fails.
    uniqueDeviceId = deviceId;
    if (!could_login_check(name, password))
        return zrEntity;
    bindHandler(sendSync(bindRestUrl, bindParams(*name, *password), kPOST), nullptr);
    return zrEntity;
}

ZREntity::Ref DUVedoroza::bindSync(const std::optional<std::string>& name, const std::optional<std::string>& password)
{
    return bindSync(name, password, getDeviceUDID());
}

void DUVedoroza::bind(const std::optional<std::string>& name, const std::optional<std::string>& password,
                      const std::string& deviceId)
{
    ZRUtils::log("[DUVedoroza bind] username: %s", entityText(name).c_str());
    uniqueDeviceId = deviceId;
    // Takes the game's delegate now, so a reply goes to the receiver that was set when bind was
    // called.
    const ZRDelegate::Ref delegate = zrDelegateOuter;
    if (!could_login_check(name, password)) {
        call(delegate ? delegate->bindCallBack : nullptr, lastErrorCode, lastErrorMsg, zrEntity);
        return;
    }
    requestWithURL(bindRestUrl, bindParams(*name, *password), kPOST,
                   [delegate](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().bindHandler(data, delegate);
                   });
}

void DUVedoroza::bind(const std::optional<std::string>& name, const std::optional<std::string>& password)
{
    bind(name, password, getDeviceUDID());
}

void DUVedoroza::bindHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate)
{
    const ZRReply reply = requestHandler(data, "bind");
    ZRUtils::log("[DUVedoroza bindHandler] complete with code:(%d) and msg:(%s)", lastErrorCode, lastErrorMsg.c_str());
    // Bind and password change replace the cached entity only on success, unlike login and
    // registration.
    if (lastErrorCode == 0)
        cacheUserInfo(reply);
    if (delegate)
        call(delegate->bindCallBack, lastErrorCode, lastErrorMsg, zrEntity);
}

ZREntity::Ref DUVedoroza::changePasswordSync(const std::string& name, const std::string& password,
                                             const std::string& newPassword)
{
    ZRUtils::log("[DUVedoroza changePasswordSync] with name:%s", name.c_str());
    // No input check runs here, so empty strings are sent as they are.
    const ZRParams params = {
        {"user_name", name}, {"password", ZRUtils::md5(password)}, {"new_password", ZRUtils::md5(newPassword)}};
    changePasswordHandler(sendSync(changePwdRestUrl, params, kPOST), nullptr);
    return zrEntity;
}

void DUVedoroza::changePassword(const std::string& name, const std::string& password, const std::string& newPassword)
{
    ZRUtils::log("[DUVedoroza changePassword] with name:%s", name.c_str());
    const ZRParams params = {
        {"user_name", name}, {"password", ZRUtils::md5(password)}, {"new_password", ZRUtils::md5(newPassword)}};
    const ZRDelegate::Ref delegate = zrDelegateOuter;
    requestWithURL(changePwdRestUrl, params, kPOST,
                   [delegate](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().changePasswordHandler(data, delegate);
                   });
}

void DUVedoroza::changePasswordHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate)
{
    const ZRReply reply = requestHandler(data, "password change");
    if (lastErrorCode == 0)
        cacheUserInfo(reply);
    if (delegate)
        call(delegate->changePasswordCallBack, lastErrorCode, lastErrorMsg, zrEntity);
}

// --- Game servers

std::optional<std::string> DUVedoroza::getServerListSync()
{
    ZRUtils::log("[DUVedoroza getServerListSync] in login model");
    // The act parameter selects the operation at mobileCenterUrl. The raw reply is returned to the
    // caller unparsed, and getServerListHandler only sets the error state from it.
    const std::optional<std::string> data = sendSync(mobileCenterUrl, serverListParams(), kGET);
    getServerListHandler(data, nullptr);
    return data;
}

std::optional<std::string> DUVedoroza::getServerListSync(const std::string& uid, const std::string& uname,
                                                         const std::string& zrsso)
{
    ZRUtils::log("[DUVedoroza getServerListSync] without login with uid:%s  username:%s  zrsso:%s", uid.c_str(),
                 uname.c_str(), "********");
    // The cached entity is replaced by one holding only these three fields, and it stays cached
    // after the request.
    zrEntity = std::make_shared<ZREntity>();
    zrEntity->uId = uid;
    zrEntity->uName = uname;
    zrEntity->zrsso = zrsso;
    return getServerListSync();
}

void DUVedoroza::getServerList()
{
    ZRUtils::log("[DUVedoroza getServerList] in login model");
    const ZRDelegate::Ref delegate = zrDelegateOuter;
    requestWithURL(mobileCenterUrl, serverListParams(), kGET,
                   [delegate](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().getServerListHandler(data, delegate);
                   });
}

void DUVedoroza::getServerList(const std::string& uid, const std::string& uname, const std::string& zrsso)
{
    ZRUtils::log("[DUVedoroza getServerList] without login with uid:%s  username:%s  zrsso:%s", uid.c_str(),
                 uname.c_str(), "********");
    zrEntity = std::make_shared<ZREntity>();
    zrEntity->uId = uid;
    zrEntity->uName = uname;
    zrEntity->zrsso = zrsso;
    getServerList();
}

void DUVedoroza::getServerListHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate)
{
    // This handler does not run the reply protocol. Any reply body counts as success, and only a
    // missing one sets kCodeNoServerList.
    if (data) {
        setError(0, "success");
        ZRUtils::log("[Morvik] getServerListHandler:%s", data->c_str());
    } else {
        setError(kCodeNoServerList, "fail");
        ZRUtils::logError("[Morvik] getServerListHandler data return is nil");
    }
    if (delegate && delegate->getServerListCallBack)
        delegate->getServerListCallBack(lastErrorCode, lastErrorMsg, data);
}

void DUVedoroza::initServerSync(const std::string& id)
{
    ZRUtils::log("[DUVedoroza initServerSync] with server:%s", id.c_str());
    // The server id is stored before the request, and it stays stored even if the server login
    // fails.
    serverId = id;
    initServerHandler(sendSync(mobileCenterUrl, initServerParams(id), kGET), nullptr);
}

void DUVedoroza::initServer(const std::string& id)
{
    ZRUtils::log("[DUVedoroza initServerSync] with server:%s", id.c_str());
    serverId = id;
    const ZRDelegate::Ref delegate = zrDelegateOuter;
    requestWithURL(mobileCenterUrl, initServerParams(id), kGET,
                   [delegate](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().initServerHandler(data, delegate);
                   });
}

void DUVedoroza::initServerHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate)
{
    // The code is cleared first, and requestHandler then sets it from the reply. On success the
    // message is forced to "success". initServerCallBack receives no entity.
    lastErrorCode = 0;
    requestHandler(data, "server login");
    if (lastErrorCode == 0)
        lastErrorMsg = "success";
    if (delegate && delegate->initServerCallBack)
        delegate->initServerCallBack(lastErrorCode, lastErrorMsg);
}

// --- Version and advert display queries

ZRVersionEntity::Ref DUVedoroza::checkVersionSync(const std::string& appId)
{
    ZRUtils::log("[DUVedoroza checkVersionSync] with appId:%s", appId.c_str());
    // The reply is parsed and cached in zrVersionEntity whether or not the query succeeded.
    const ZRReply reply = requestHandler(
        sendSync(mobileCenterUrl, {{"appid", appId}, {"act", "User.getLastVersion"}}, kGET), "User.getLastVersion");
    cacheVersionInfo(reply);
    ZRUtils::log("update_url:%s", entityText(zrVersionEntity->updateUrl).c_str());
    ZRUtils::log("last_Version:%s", entityText(zrVersionEntity->lastVersion).c_str());
    return zrVersionEntity;
}

void DUVedoroza::checkVersion(const std::string& appId)
{
    ZRUtils::log("[DUVedoroza checkVersion] with appId:%s", appId.c_str());
    const ZRDelegate::Ref delegate = zrDelegateOuter;
    requestWithURL(mobileCenterUrl, {{"appid", appId}, {"act", "User.getLastVersion"}}, kGET,
                   [delegate](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().checkVersionHandler(data, delegate);
                   });
}

void DUVedoroza::checkVersionHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate)
{
    ZRUtils::log("[DUVedoroza checkVersionHandler] return with data:%s", data ? data->c_str() : "(null)");
    const ZRReply reply = requestHandler(data, "User.getLastVersion");
    cacheVersionInfo(reply);
    if (delegate && delegate->checkVersionCallBack)
        delegate->checkVersionCallBack(lastErrorCode, lastErrorMsg, zrVersionEntity);
}

ZRDataEntity::Ref DUVedoroza::getAdShowSync(const std::optional<std::string>& appId)
{
    // An absent appId is logged and then sent as an empty string.
    if (!appId)
        ZRUtils::log("[DUVedoroza getAdShowSync] with appId is nil");
    ZRUtils::log("[DUVedoroza getAdShowSync] with appId:%s", entityText(appId).c_str());
    const ZRReply reply = requestHandler(
        sendSync(mobileCenterUrl, {{"appid", entityText(appId)}, {"act", "User.getADShow"}}, kGET), "User.getADShow");
    // zrDataEntity is replaced on every reply, failed ones included.
    zrDataEntity = ZRDataEntity::entityWithDictionary(reply.get());
    return zrDataEntity;
}

void DUVedoroza::getAdShow(const std::optional<std::string>& appId)
{
    if (!appId)
        ZRUtils::log("[DUVedoroza getAdShowSync] with appId is nil");
    ZRUtils::log("[DUVedoroza getAdShowSync] with appId:%s", entityText(appId).c_str());
    requestWithURL(mobileCenterUrl, {{"appid", entityText(appId)}, {"act", "User.getADShow"}}, kGET,
                   [](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       // Unlike the other asynchronous operations, this one reads zrDelegateOuter
                       // when the reply arrives, not when the request was made.
                       DUVedoroza& kit = sharedInstance();
                       const ZRReply reply = kit.requestHandler(data, "User.getADShow");
                       kit.zrDataEntity = ZRDataEntity::entityWithDictionary(reply.get());
                       if (kit.zrDelegateOuter && kit.zrDelegateOuter->getAdShowCallBack)
                           kit.zrDelegateOuter->getAdShowCallBack(kit.lastErrorCode, kit.lastErrorMsg,
                                                                  kit.zrDataEntity);
                   });
}

// --- External-account and social login

void DUVedoroza::thirdPartyLoginInner(const std::string& checkSign, const std::string& suffix, bool debugFlag,
                                      const ZRDelegate::Ref& delegate)
{
    // Without an address for this location the call returns after logging, and no delegate
    // callback runs.
    if (thirdLoginUrl.empty()) {
        ZRUtils::logError("Error: this location thirdLoginUrl is null.");
        return;
    }
    // debugFlag is sent as the text "true" or "false".
    const ZRParams params = {{"checkSign", checkSign}, {"suffix", suffix}, {"isDebug", debugFlag ? "true" : "false"}};
    requestWithURL(thirdLoginUrl, params, kGET,
                   [delegate](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().thirdPartyLoginHandler(data, delegate);
                   });
}

void DUVedoroza::thirdPartyLogin(const std::string& checkSign, const std::string& suffix, bool debugFlag)
{
    thirdPartyLoginInner(checkSign, suffix, debugFlag, zrDelegateOuter);
}

void DUVedoroza::thirdPartyLoginHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate)
{
    const ZRReply reply = requestHandler(data, "third-party login");
    cacheUserInfo(reply);
    if (lastErrorCode == 0) {
        // The channel user's id and name come from the nested data.data object ("sid" and
        // "username"). When that object is absent, the previous jqGuid and jqUserName stay.
        const rapidjson::Value* outer = JQReplyReader::object(reply.get(), "data");
        if (const rapidjson::Value* inner = JQReplyReader::object(outer, "data")) {
            jqGuid = JQReplyReader::textOr(inner, "sid");
            jqUserName = JQReplyReader::textOr(inner, "username");
        }
    }
    if (delegate)
        call(delegate->thirdPartyLoginCallBack, lastErrorCode, lastErrorMsg, zrEntity);
}

void DUVedoroza::_facebookLoginWithAccessToken(const std::optional<std::string>& token, bool loginType)
{
    // An absent or empty token sends nothing. The handler is then called synchronously with code 1
    // and no data.
    if (!token || token->empty()) {
        setError(1, "login failed.");
        facebookLoginHandler(std::nullopt, loginType);
        return;
    }
    requestWithURL(fbConnectUrl, {{"access_token", *token}}, kPOST,
                   [loginType](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().facebookLoginHandler(data, loginType);
                   });
}

void DUVedoroza::facebookLoginHandler(const std::optional<std::string>& data, bool loginType)
{
    // Without a token nothing was sent, and the error set for it stands.
    const ZRReply reply = lastErrorCode == 1 && !data ? ZRReply() : requestHandler(data, "Facebook login", loginType);
    // Runs on failure too. With no token the entity is built from an empty reply.
    cacheUserInfo(reply);
    ZRKitHooks& hooks = ZRKitHooks::shared();
    // loginType selects the web login page flow. Here the result goes only to the page hooks, and
    // no delegate is called. For example, a zrsso of "abc" redirects with "&sso=abc".
    if (loginType) {
        if (lastErrorCode != 0) {
            if (hooks.showLoginPageMessage)
                hooks.showLoginPageMessage(lastErrorMsg);
        } else if (hooks.redirectLoginPage) {
            hooks.redirectLoginPage("&sso=" + entityText(zrEntity->zrsso));
        }
        return;
    }
    // In the other flow, push registration and tracking run before the game's loginCallBack, even
    // when the login failed.
    loginViewCallBack();
    if (zrDelegateOuter)
        call(zrDelegateOuter->loginCallBack, lastErrorCode, lastErrorMsg, zrEntity);
}

// --- Entities

void DUVedoroza::cacheUserInfo(const ZRReply& reply)
{
    // Every reply handler stores the account through this method, so zrEntity always reflects the
    // last reply handled.
    zrEntity = ZREntity::entityWithDictionary(reply.get());
}

ZRVersionEntity::Ref DUVedoroza::cacheVersionInfo(const ZRReply& reply)
{
    zrVersionEntity = ZRVersionEntity::entityWithDictionary(reply.get());
    return zrVersionEntity;
}

// --- Web login and community pages

void DUVedoroza::showLoginView()
{
    // The close button is shown in every location except "cn".
    showLoginViewWithCloseBtn(location != "cn");
}

void DUVedoroza::showLoginViewWithCloseBtn(bool closeButton)
{
    // webLoginUrl is filled per location by update, so this call needs init and update to have run
    // first.
    if (webLoginUrl.empty()) {
        ZRUtils::logError("showLoginView(). Error: No web config of this location.");
        return;
    }
    ZRUtils::log("showLoginView:%s", webLoginUrl.c_str());
    // Nothing is shown if the platform has not installed the showLoginWebView hook.
    if (ZRKitHooks::shared().showLoginWebView)
        ZRKitHooks::shared().showLoginWebView(webLoginUrl, closeButton, zrDelegateOuter);
}

void DUVedoroza::closeLoginView()
{
    if (ZRKitHooks::shared().closeLoginWebView)
        ZRKitHooks::shared().closeLoginWebView();
}

void DUVedoroza::showZRBBS(const std::string& referrer)
{
    // Needs a cached entity, which a login or either getServerList overload with explicit
    // credentials leaves behind.
    if (!zrEntity) {
        ZRUtils::logError("please login first.");
        return;
    }
    // The host comes from the kit settings, with an empty default. The referrer is appended as
    // given. For example, a zrsso of "abc" and a referrer of "menu" give host +
    // "?act=mobile.go&sso=abc&ref=menu".
    const std::string url = ZRKitSettings::host(ZRKitSettings::kCommunityHost, std::string()) +
                            "?act=mobile.go&sso=" + entityText(zrEntity->zrsso) + "&ref=" + referrer;
    ZRUtils::log("bbsURL:%s", url.c_str());
    if (ZRKitHooks::shared().showCommunityPage)
        ZRKitHooks::shared().showCommunityPage(url);
}

void DUVedoroza::loginViewCallBack()
{
    // Runs whatever the login result was. With an entity cached, the tracking kind follows isNew:
    // "reg" for a new account, otherwise "login".
    zrRegisterRemoteNotification();
    if (zrEntity)
        lpTrack(zrEntity->isNew ? "reg" : "login", lpUrl + "/regist.php");
}
