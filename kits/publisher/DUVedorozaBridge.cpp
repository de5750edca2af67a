// DUVedoroza's bridge to the channel kit: start-up for the game, the channel's login view,
// user centre and logout, the channel login turned into a publisher external-account login,
// the game-server login, and the channel events forwarded to the game.
#include "kits/publisher/DUVedoroza.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "kits/channel/ZAVAZ.h"
#include "kits/publisher/ZRHudView.h"

namespace {

// Builds a compact JSON object with "token" first and "appid" second, passing each length
// explicitly; for token abc and appId 42 the result is {"token":"abc","appid":"42"}, and the
// writer escapes any quotes in either value.
std::string checkSignText(const std::string& token, const std::string& appId)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("token");
    writer.String(token.c_str(), static_cast<rapidjson::SizeType>(token.size()));
    writer.Key("appid");
    writer.String(appId.c_str(), static_cast<rapidjson::SizeType>(appId.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// Builds one ZRDelegate on the first call and caches it in selfDelegate_, so every later call
// returns the same object; the callbacks reach the kit through sharedInstance() rather than
// capturing a pointer.
ZRDelegate::Ref DUVedoroza::selfDelegate()
{
    if (selfDelegate_)
        return selfDelegate_;
    selfDelegate_ = std::make_shared<ZRDelegate>();
    selfDelegate_->loginCallBack = [](int32_t code, const std::string&, const ZREntity::Ref&) {
        DUVedoroza& kit = sharedInstance();
        // Code 4 while processModel is 1 starts a registration with the generated name and
        // password, and its result returns through registCallBack to autoRegisteHandler; every
        // other login result goes to autoRegisteHandler directly.
        if (code == 4 && kit.processModel == 1) {
            kit.regist(kit.getUserNameForAutoRegist(), kit.getPassWordForAutoRegist(), kit.selfDelegate());
            return;
        }
        kit.autoRegisteHandler();
    };
    selfDelegate_->registCallBack = [](int32_t, const std::string&, const ZREntity::Ref&) {
        sharedInstance().autoRegisteHandler();
    };
    selfDelegate_->thirdPartyLoginCallBack = [](int32_t code, const std::string& msg, const ZREntity::Ref& entity) {
        DUVedoroza& kit = sharedInstance();
        // The HUD is hidden before either block runs, on success and failure alike.
        ZRHudView::hideHud();
        // Code 0 is success and hands the entity to the success block; the blocks are those last
        // stored by JQ_showLoginView, and when the matching one is empty the result is dropped.
        if (code != 0) {
            if (kit.loginFailure_)
                kit.loginFailure_(code, msg);
        } else if (kit.loginSuccess_) {
            kit.loginSuccess_(entity);
        }
    };
    // Delivers the result of initServer to the blocks stored by JQ_setServerId; code 0 is success.
    selfDelegate_->initServerCallBack = [](int32_t code, const std::string& msg) {
        DUVedoroza& kit = sharedInstance();
        if (code != 0) {
            if (kit.serverFailure_)
                kit.serverFailure_(code, msg);
        } else if (kit.serverSuccess_) {
            kit.serverSuccess_();
        }
    };
    return selfDelegate_;
}

void DUVedoroza::JQ_init(const std::string& location_, const std::string& productedId, const std::string& unionId,
                         const std::string& uionSId_, const std::string& gameCode_, bool debug_,
                         const std::string& appId, const std::string& appKey, const Completion& initCompleteBlock)
{
    // appId_ must be set here because channelLoginCallBack later builds the sign text from it.
    appId_ = appId;
    appKey_ = appKey;
    productIdCopy_ = productedId;
    init(location_, productedId, unionId, uionSId_, gameCode_, debug_);
    // The channel delegate is built only on the first call; later calls reuse it but still
    // register it with the channel kit and run the completion synchronously.
    if (!channelDelegate_) {
        channelDelegate_ = std::make_shared<ZAVAZDelegate>();
        channelDelegate_->loginCallBack = [](const std::string& token) { sharedInstance().channelLoginCallBack(token); };
        // A quick login shares the login handler, so both become the same external-account login.
        channelDelegate_->quickLogCallBack = channelDelegate_->loginCallBack;
        channelDelegate_->logOutCallBack = [](const std::string& subGuid) {
            sharedInstance().channelLogOutCallBack(subGuid);
        };
        // The rest goes to the game's receiver as it stands.
        channelDelegate_->gameLoginSuc = [] {
            // jqDelegate_ is read when the event arrives, so a receiver set after init still gets
            // it; with no receiver or no handler the event is dropped.
            if (auto game = sharedInstance().jqDelegate_; game && game->gameLoginSuc)
                game->gameLoginSuc();
        };
        channelDelegate_->cancelUpdateCallBack = [] {
            if (auto game = sharedInstance().jqDelegate_; game && game->cancelUpdateCallBack)
                game->cancelUpdateCallBack();
        };
        channelDelegate_->gameLoginCallback = [](const std::string& name, const std::string& password) {
            if (auto game = sharedInstance().jqDelegate_; game && game->gameLoginCallback)
                game->gameLoginCallback(name, password);
        };
        channelDelegate_->callBackForgetGamePwd = [] {
            if (auto game = sharedInstance().jqDelegate_; game && game->callBackForgetGamePwd)
                game->callBackForgetGamePwd();
        };
        channelDelegate_->logSendSMSCallback = [](const std::string& name) {
            if (auto game = sharedInstance().jqDelegate_; game && game->logSendSMSCallback)
                game->logSendSMSCallback(name);
        };
    }
    ZAVAZ::instance().setSdkdelegate(channelDelegate_);
    if (initCompleteBlock)
        initCompleteBlock();
}

// These blocks replace earlier ones and fire only after the channel token comes back through
// channelLoginCallBack and the publisher login answers through thirdPartyLoginCallBack.
void DUVedoroza::JQ_showLoginView(const SuccessBlock& success, const FailureBlock& failure)
{
    loginSuccess_ = success;
    loginFailure_ = failure;
    ZAVAZ::instance().showUserView();
}

void DUVedoroza::JQ_setServerId(const std::string& id, const Completion& success, const FailureBlock& failure)
{
    serverSuccess_ = success;
    serverFailure_ = failure;
    // The self delegate is installed before initServer so that initServerCallBack can reach the
    // blocks just stored.
    setZRDelegate(selfDelegate());
    initServer(id);
}

void DUVedoroza::enterUserCenter()
{
    ZAVAZ::instance().setUpUser();
}

// Logs out locally first and then at the channel; the completion is stored and runs from
// channelLogOutCallBack when the channel reports the logout, not here.
void DUVedoroza::JQ_logout(const Completion& complete)
{
    logoutComplete_ = complete;
    logout();
    ZAVAZ::instance().userLogOut();
}

void DUVedoroza::channelLoginCallBack(const std::string& token)
{
    // Wraps the channel token and the appId from JQ_init into the JSON sign text and logs in with
    // kThirdPartySuffix; the outcome comes back through thirdPartyLoginCallBack.
    thirdPartyLoginInner(checkSignText(token, appId_), kThirdPartySuffix, false, selfDelegate());
}

void DUVedoroza::channelLogOutCallBack(const std::string& subGuid)
{
    // The local logout runs again here because the channel can log out on its own, not only
    // through JQ_logout.
    logout();
    // logoutComplete_ is not cleared, so it fires on every later channel logout as well.
    if (logoutComplete_)
        logoutComplete_();
    if (jqDelegate_ && jqDelegate_->logOutCallBack)
        jqDelegate_->logOutCallBack(subGuid);
}
