// The account-kit wrapper: kit start-up with the values of the application's settings, the
// login handlers that keep the user id and session token, and the logout notification that
// clears them and calls the scripts' listener.
#include "game/morvik_sdk.h"

#include <memory>
#include <string>

#include "engine/base/CCLog.h"
#include "game/AppInfo.h"
#include "game/LuaOC.h"
#include "host/PlatformClasses.h"

using host::PlatformValue;
using host::PlatformValues;

namespace {

const char kClassName[] = "morvik_sdk";
const char kPublisherKit[] = "DUVedoroza";

// Shared by the class methods and the logout delegate: the id and token the last successful login
// gave, and the Lua function registered through addLogOutListener:. All are nil until set.
struct State
{
    PlatformValue userId;
    PlatformValue sessionToken;
    PlatformValue logoutListener;
};

// A function-local static, so the state exists from its first use and reset can replace it
// wholesale.
State& state()
{
    static State instance;
    return instance;
}

// A selector nobody registered only logs an error and the caller carries on, so without a kit each
// wrapper call does nothing instead of failing.
void callKit(const char* className, const char* selector, const PlatformValues& arguments)
{
    if (!host::PlatformClasses::invoke(className, selector, arguments))
        engine::CCLogError("morvik_sdk: %s %s is not available", className, selector);
}

void toast(const std::string& text)
{
    callKit("ZRHudView", "iZRToast:", {PlatformValue::string(text)});
}

PlatformValue settingText(const char* key)
{
    return PlatformValue::string(AppInfo::value(key));
}

// The kit's delegate: receives the logout notification.
class LogoutDelegate : public host::PlatformObject
{
  public:
    bool respondsToSelector(const std::string& selector) const override { return selector == "logOutCallBack:"; }
    PlatformValue perform(const std::string& selector, const PlatformValues&) override
    {
        if (selector != "logOutCallBack:")
            return {};
        // The login is cleared before the listener runs, so a script that asks sdk_getUID or
        // sdk_sessionId from inside the listener already gets nil.
        State& s = state();
        s.userId = PlatformValue();
        s.sessionToken = PlatformValue();
        if (!s.logoutListener.isNil())
            OCLuaHelper::callLuaFun(s.logoutListener, PlatformValue());
        return {};
    }
};

PlatformValue sdkInit(const PlatformValues&)
{
    const PlatformValue empty = PlatformValue::string("");
    const PlatformValue started = PlatformValue::blockValue(
        [](const PlatformValues&) { engine::CCLogMessage("%s", "--------------------------> SDK初始化完成"); });
    // The settings' product id, union id, bundle identifier and app key fill the kit's arguments;
    // the two other ids are empty strings and debug is off. The completion block only logs that
    // start-up finished.
    callKit(kPublisherKit,
            "JQ_initWithLocation:productedId:unionId:uionSId:gameCode:debug:appId:appKey:initCompleteBlock:",
            {PlatformValue::string("cn-rnqe"), settingText("publisherProductId"), settingText("publisherUnionId"),
             empty, empty, PlatformValue::boolean(false), settingText("bundleIdentifier"),
             settingText("publisherAppKey"), started});
    callKit("ZAVAZ", "changeLogOption:", {PlatformValue::integer(1)});
    callKit(kPublisherKit, "registPushNotifyType", {});
    // The settings hold no value under the version's own key, so the kit skips its check.
    const std::string version = AppInfo::value("1.2.0");
    callKit(kPublisherKit,
            "appVersionUpdateWithVersionNumber:", {version.empty() ? PlatformValue() : PlatformValue::string(version)});
    // Each init registers a fresh delegate; the kit's logout notification then reaches
    // LogoutDelegate::perform.
    callKit(kPublisherKit, "JQ_setJQDelegate:", {PlatformValue::objectValue(std::make_shared<LogoutDelegate>())});
    return {};
}

PlatformValue sdkLogin(const PlatformValues&)
{
    const PlatformValue succeeded = PlatformValue::blockValue([](const PlatformValues& a) {
        toast("登录成功");
        // With no arguments the id and token are read from a default PlatformValue instead of
        // indexing past the end.
        const PlatformValue& entity = a.empty() ? PlatformValue() : a[0];
        state().userId = entity.valueForKey("uId");
        state().sessionToken = entity.valueForKey("zrsso");
    });
    // The kit reports a failed login as (code, message).
    const PlatformValue failed = PlatformValue::blockValue([](const PlatformValues& a) {
        // Only the message, the second argument, is shown; with fewer than two arguments a default
        // PlatformValue's description stands in.
        toast("登录失败 : 原因=" + (a.size() < 2 ? PlatformValue() : a[1]).description());
    });
    callKit(kPublisherKit, "JQ_showLoginViewWithSuccessedBlock:failedBlock:", {succeeded, failed});
    return {};
}

PlatformValue sdkLogout(const PlatformValues&)
{
    callKit(kPublisherKit, "JQ_logoutWithCompleteBlock:",
            {PlatformValue::blockValue([](const PlatformValues&) { toast("退出账号 成功"); })});
    return {};
}

PlatformValue sdkSetServerId(const PlatformValues& a)
{
    const PlatformValue& parameters = a[0];
    // Only the first item of the parameter list is used, and only when it is an OCParameter;
    // otherwise the kit gets a nil server id. Both completion blocks do nothing.
    auto* first = parameters.items.empty() ? nullptr : dynamic_cast<OCParameter*>(parameters.items[0].object.get());
    const PlatformValue nothing = PlatformValue::blockValue([](const PlatformValues&) {});
    callKit(kPublisherKit, "JQ_setServerId:successedBlock:failedBlock:",
            {first ? first->strValue : PlatformValue(), nothing, nothing});
    return {};
}

PlatformValue addLogOutListener(const PlatformValues& a)
{
    State& s = state();
    // A listener registered earlier is released through OCLuaHelper::clearFun before being
    // replaced, so one listener is held at a time.
    if (!s.logoutListener.isNil())
        OCLuaHelper::clearFun(s.logoutListener);
    s.logoutListener = a[0];
    return {};
}

} // namespace

void morvik_sdk::registerClass()
{
    host::PlatformClasses::registerClassMethod(kClassName, "sdk_init", "", 'v', sdkInit);
    host::PlatformClasses::registerClassMethod(kClassName, "sdk_login", "", 'v', sdkLogin);
    // Both getters return what the last login stored: nil before any login and after a logout.
    host::PlatformClasses::registerClassMethod(kClassName, "sdk_getUID", "", '@',
                                               [](const PlatformValues&) { return state().userId; });
    host::PlatformClasses::registerClassMethod(kClassName, "sdk_sessionId", "", '@',
                                               [](const PlatformValues&) { return state().sessionToken; });
    host::PlatformClasses::registerClassMethod(kClassName, "sdk_logout", "", 'v', sdkLogout);
    host::PlatformClasses::registerClassMethod(kClassName, "sdk_gameCenter", "", 'v', [](const PlatformValues&) {
        callKit(kPublisherKit, "enterUserCenter", {});
        return PlatformValue();
    });
    // Answers true whatever state the kit is in.
    host::PlatformClasses::registerClassMethod(kClassName, "sdk_isHaveGameCenter", "", 'c',
                                               [](const PlatformValues&) { return PlatformValue::boolean(true); });
    host::PlatformClasses::registerClassMethod(kClassName, "sdk_setServerId:", "@", 'v', sdkSetServerId);
    host::PlatformClasses::registerClassMethod(kClassName, "addLogOutListener:", "@", 'v', addLogOutListener);
}

void morvik_sdk::reset()
{
    // Replaces the whole state, so the id, token and listener all become nil.
    state() = State();
}
