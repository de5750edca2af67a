// The publisher kit's process-wide object: the game's identity at the publisher, the logged-in
// user, the last error, the per-location endpoints, the reply protocol and the checks, the
// account operations, the bridge to the channel kit, push registration and start tracking.
// Operations come as a synchronous form (suffix Sync, blocking the calling thread) and an
// asynchronous one reporting to a ZRDelegate on the main thread. Main thread only, except the
// Sync forms.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/PlatformValue.h"
#include "kits/channel/ZAVAZDelegate.h"
#include "kits/publisher/ZRDelegate.h"
#include "kits/publisher/ZREntity.h"
#include "kits/publisher/ZRRequest.h"
#include "kits/publisher/ZRUtils.h"

class DUVedoroza
{
  public:
    static constexpr int32_t kCodeParseFailed = -101;
    static constexpr int32_t kCodeNotLoggedIn = -102;
    static constexpr int32_t kCodeNoNetwork = -107;
    static constexpr int32_t kCodeNotInitialised = -110;
    static constexpr int32_t kCodeEmptyNameOrPassword = -111;
    static constexpr int32_t kCodeNoServerList = -112;
    static constexpr int32_t kCodeSilent = 88888;
    static constexpr const char* kThirdPartySuffix = "quelvorn";
    static constexpr const char* kFirstInstallKey = "ZR_LP_FIRST_INSTALL";
    static constexpr int kMaxReportRetries = 3;

    using Completion = std::function<void()>;
    using FailureBlock = std::function<void(int32_t code, const std::string& msg)>;
    using SuccessBlock = std::function<void(const ZREntity::Ref& entity)>;

    static DUVedoroza& sharedInstance();
    // Back to the state before initialisation (tests).
    static void resetSharedInstance();

    // --- Core
    void init(const std::string& location, const std::string& productedId, const std::string& unionId,
              const std::string& uionSId, const std::string& gameCode, bool debug);
    // Fills the endpoints for the location and sets the texts' language.
    void update();
    std::string getDeviceUDID() const { return ZRUtils::uniqueGlobalDeviceIdentifier(); }
    std::string getSharedName() const { return ZRUtils::getSharedName(); }
    // Clears the user's name, id, address, token and person; nothing is sent.
    void logout();
    void showZRTips(bool show) { showTips = show; }
    void requestDidFinish(const ZRRequest&) {}

    const std::string& getLocation() const { return location; }
    bool isDebug() const { return debug; }
    int32_t getLastErrorCode() const { return lastErrorCode; }
    const std::string& getLastErrorMsg() const { return lastErrorMsg; }
    ZREntity::Ref getZREntity() const { return zrEntity; }
    ZRVersionEntity::Ref getZRVersionEntity() const { return zrVersionEntity; }
    ZRDataEntity::Ref getZRDataEntity() const { return zrDataEntity; }
    ZRDelegate::Ref getZRDelegate() const { return zrDelegateOuter; }
    void setZRDelegate(const ZRDelegate::Ref& delegate) { zrDelegateOuter = delegate; }
    void setLastErrorCodePrivate(int32_t code) { lastErrorCode = code; }
    void setLastErrorMsgPrivate(const std::string& msg) { lastErrorMsg = msg; }

    // --- Requests and replies
    // Whether the network is reachable; otherwise -107 with tips_0 (and its toast).
    bool isNetAvailable();
    std::optional<std::string> sendSync(const std::string& url, const ZRParams& params, const std::string& httpMethod);
    // The started request; none without network, after calling the completion with nothing.
    ZRRequest::Ref requestWithURL(const std::string& url, const ZRParams& params, const std::string& httpMethod,
                                  ZRRequest::Completion block, const std::string& accept = std::string());
    // The reply protocol: the reply object, the last error from it, and a toast for a failure
    // unless silent. A missing reply sets -107 with tips_0; one that is refused (no JSON
    // object) is an error line naming `request`.
    ZRReply requestHandler(const std::optional<std::string>& data, const std::string& request, bool silent = false);
    bool checkLoginStatus();
    bool checkSDKInitlized();
    bool checkServerId();
    bool could_login_check(const std::optional<std::string>& name, const std::optional<std::string>& password);

    // --- Account operations
    ZREntity::Ref loginSync(const std::optional<std::string>& name, const std::optional<std::string>& password);
    void login(const std::optional<std::string>& name, const std::optional<std::string>& password);
    void login(const std::optional<std::string>& name, const std::optional<std::string>& password,
               const ZRDelegate::Ref& delegate);
    ZREntity::Ref registSync(const std::optional<std::string>& name, const std::optional<std::string>& password);
    void regist(const std::optional<std::string>& name, const std::optional<std::string>& password);
    void regist(const std::optional<std::string>& name, const std::optional<std::string>& password,
                const ZRDelegate::Ref& delegate);
    ZREntity::Ref bindSync(const std::optional<std::string>& name, const std::optional<std::string>& password,
                           const std::string& deviceId);
    ZREntity::Ref bindSync(const std::optional<std::string>& name, const std::optional<std::string>& password);
    void bind(const std::optional<std::string>& name, const std::optional<std::string>& password,
              const std::string& deviceId);
    void bind(const std::optional<std::string>& name, const std::optional<std::string>& password);
    ZREntity::Ref changePasswordSync(const std::string& name, const std::string& password,
                                     const std::string& newPassword);
    void changePassword(const std::string& name, const std::string& password, const std::string& newPassword);
    std::optional<std::string> getServerListSync();
    std::optional<std::string> getServerListSync(const std::string& uid, const std::string& uname,
                                                 const std::string& zrsso);
    void getServerList();
    void getServerList(const std::string& uid, const std::string& uname, const std::string& zrsso);
    void initServerSync(const std::string& serverId);
    void initServer(const std::string& serverId);
    ZRVersionEntity::Ref checkVersionSync(const std::string& appId);
    void checkVersion(const std::string& appId);
    ZRDataEntity::Ref getAdShowSync(const std::optional<std::string>& appId);
    void getAdShow(const std::optional<std::string>& appId);
    void thirdPartyLoginInner(const std::string& checkSign, const std::string& suffix, bool debugFlag,
                              const ZRDelegate::Ref& delegate);
    void thirdPartyLogin(const std::string& checkSign, const std::string& suffix, bool debugFlag);
    void _facebookLoginWithAccessToken(const std::optional<std::string>& token, bool loginType);
    ZREntity::Ref autoRegistSync(const std::string& deviceId);
    ZREntity::Ref autoRegistSync();
    void autoRegist(const std::string& deviceId);
    void autoRegist();
    std::string getUserNameForAutoRegist();
    std::string getPassWordForAutoRegist();
    const std::string& _getJQUserId() const { return jqGuid; }
    const std::string& _getJQUserName() const { return jqUserName; }
    void cacheUserInfo(const ZRReply& reply);
    void cacheUserInfoWithEntry(const ZREntity::Ref& entity) { zrEntity = entity; }
    ZRVersionEntity::Ref cacheVersionInfo(const ZRReply& reply);
    void showLoginView();
    void showLoginViewWithCloseBtn(bool closeButton);
    void closeLoginView();
    void showZRBBS(const std::string& referrer);
    void loginViewCallBack();

    // --- Channel bridge
    void JQ_init(const std::string& location, const std::string& productedId, const std::string& unionId,
                 const std::string& uionSId, const std::string& gameCode, bool debug, const std::string& appId,
                 const std::string& appKey, const Completion& initCompleteBlock);
    void JQ_showLoginView(const SuccessBlock& success, const FailureBlock& failure);
    void JQ_setServerId(const std::string& serverId, const Completion& success, const FailureBlock& failure);
    void enterUserCenter();
    void JQ_logout(const Completion& complete);
    // The game's receiver of the channel events the bridge forwards.
    void JQ_setJQDelegate(const std::shared_ptr<ZAVAZDelegate>& delegate) { jqDelegate_ = delegate; }
    // The channel facade's delegate role.
    void channelLoginCallBack(const std::string& token);
    void channelLogOutCallBack(const std::string& subGuid);

    // --- Push
    void disablePushNotifyAlert(bool disable) { disableNotifyAlert = disable; }
    void disablePushNotifyBandge(bool disable) { disableNotifyBadge = disable; }
    void disablePushNotifySound(bool disable) { disableNotifySound = disable; }
    void registPushNotifyType();
    void setPushNotifyDeviceToken(const std::string& token) { deviceToken = token; }
    void zrRegisterRemoteNotification();
    // The registration report's address, or none without a token or user.
    std::optional<std::string> pushRegistrationURL();
    void processPushNotification(const host::PlatformValue& notification);
    void resetPushNotify();

    // --- Tracking
    void lpTrack(const std::string& kind, const std::string& url);
    void initAd(const std::string& appId, const std::string& adReferrer);
    // One call an attribution reply asks for.
    struct AttributionCall
    {
        std::string url;
        std::string httpMethod;
        std::string accept;
    };
    // The calls of an attribution reply (a list, or one object), web addresses only.
    static std::vector<AttributionCall> attributionCalls(const std::string& reply);

    // --- State
    std::string location;
    std::string productId;
    std::string uionId;
    std::string uionSId;
    std::string gameCode;
    bool debug = false;
    std::string serverId;
    bool showTips = false;
    ZREntity::Ref zrEntity;
    ZRDataEntity::Ref zrDataEntity;
    ZRVersionEntity::Ref zrVersionEntity;
    ZRDelegate::Ref zrDelegateOuter;
    int32_t lastErrorCode = 0;
    std::string lastErrorMsg;
    std::string uniqueDeviceId;
    int32_t processModel = 0;
    std::map<std::string, int> sendStatDic;
    bool disableNotifyBadge = false;
    bool disableNotifySound = false;
    bool disableNotifyAlert = false;
    // The token bytes as handed over by the platform.
    std::string deviceToken;
    std::string jqGuid;
    std::string jqUserName;
    std::string webLoginUrl, loginRestUrl, fbConnectUrl, thirdLoginUrl, registRestUrl, bindRestUrl, changePwdRestUrl,
        mobileAdUrl, mobileCenterUrl, lpUrl, pushServerUrl;

  private:
    DUVedoroza() = default;

    void setError(int32_t code, const std::string& msg);
    void failCheck(int32_t code, const std::string& msg);
    // The kit itself as receiver: the automatic account's steps and the bridge's answers.
    ZRDelegate::Ref selfDelegate();
    static void call(const ZRDelegate::EntityCallBack& callBack, int32_t code, const std::string& msg,
                     const ZREntity::Ref& entity);
    void loginHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate);
    void registHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate);
    void bindHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate);
    void changePasswordHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate);
    void getServerListHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate);
    void initServerHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate);
    void checkVersionHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate);
    void thirdPartyLoginHandler(const std::optional<std::string>& data, const ZRDelegate::Ref& delegate);
    void facebookLoginHandler(const std::optional<std::string>& data, bool loginType);
    void autoRegisteHandler();
    ZRParams loginParams(const std::string& name, const std::string& password) const;
    ZRParams registParams(const std::string& name, const std::string& password) const;
    ZRParams bindParams(const std::string& name, const std::string& password);
    ZRParams serverListParams() const;
    ZRParams initServerParams(const std::string& id) const;
    ZRParams trackParams(const std::string& kind) const;
    void lpTrackHandler(const std::string& kind, const std::string& url, const std::optional<std::string>& data);
    void initAdHandler(const std::optional<std::string>& data);

    std::string appId_, appKey_, productIdCopy_;
    SuccessBlock loginSuccess_;
    FailureBlock loginFailure_;
    Completion serverSuccess_;
    FailureBlock serverFailure_;
    Completion logoutComplete_;
    std::shared_ptr<ZAVAZDelegate> jqDelegate_;
    std::shared_ptr<ZAVAZDelegate> channelDelegate_;
    ZRDelegate::Ref selfDelegate_;
};
