// DUVedoroza: the kit's state, start-up, endpoint table, reply protocol and checks.
#include "kits/publisher/DUVedoroza.h"

#include <cstdint>
#include <mutex>

#include "kits/channel/JQReplyReader.h"
#include "kits/publisher/Tips.h"
#include "kits/publisher/ZRHudView.h"
#include "kits/publisher/ZRKitHooks.h"
#include "kits/publisher/ZRKitSettings.h"

namespace {

constexpr const char* kVersionDate = "2014-11-30";

// Each row fixes the shape of the web and account URLs for one location code.
struct LocationRow
{
    const char* code;
    bool passport;       // the web page's act: webpassport.main, else webpage.main
    const char* webLang; // null: the location code itself
    const char* lang;
    bool versionFirst; // "v=2.0" before "lang" in the bind and password-change endpoints
    bool tracking;
};

// A location missing from this table keeps only the push, advert, centre and tracking hosts. Every
// account URL stays empty after update.
const LocationRow kRows[] = {
    {"test", false, "tw", "test", true, false},
    {"tw", false, "tw", "tw", false, true},
    {"my", false, "zh", "zh", false, false},
    {"my_en", false, "en", "en", false, false},
    {"jp", false, "jp", "jp", false, true},
    {"jp2", true, "jp", "jp", false, true},
    {"zh", false, "zh", "zh", false, true},
    {"cn", true, "cn", "cn", false, true},
    {"cn-tolp", true, nullptr, "cn", false, true},
    {"cn-vamu", true, nullptr, "cn", false, true},
    {"cn-rnqe", true, "cn-rnqe", "cn", false, true},
    {"th", false, "th", "th", false, false},
    {"th2", false, "th2", "th2", false, false},
    {"id", false, "id", "id", false, false},
    {"vn", true, "vn", "vn", false, false},
    {"vn2", false, "vn2", "vn", false, false},
    {"de", true, "de", "de", true, true},
    {"fr", false, "fr", "fr", true, true},
    {"pl", true, "pl", "pl", true, true},
    {"it", false, "it", "it", true, true},
    {"kr2", false, "kr2", "kr2", false, true},
    {"kr", true, "kr", "kr", true, true},
};

// A linear search for an exact, case-sensitive match that returns the first row found, or null.
const LocationRow* rowFor(const std::string& location)
{
    for (const LocationRow& row : kRows)
        if (location == row.code)
            return &row;
    return nullptr;
}

// With host "h", act "a" and lang "de", versionFirst gives "h?act=a&v=2.0&lang=de"; otherwise the
// result is "h?act=a&lang=de&v=2.0".
std::string versionedAct(const std::string& host, const char* act, const std::string& lang, bool versionFirst)
{
    return versionFirst ? host + "?act=" + act + "&v=2.0&lang=" + lang
                        : host + "?act=" + act + "&lang=" + lang + "&v=2.0";
}

std::unique_ptr<DUVedoroza>& instanceSlot()
{
    // The slot holds the instance so that resetSharedInstance can swap it.
    static std::unique_ptr<DUVedoroza> instance;
    return instance;
}

} // namespace

ZRKitHooks& ZRKitHooks::shared()
{
    static ZRKitHooks hooks;
    return hooks;
}

DUVedoroza& DUVedoroza::sharedInstance()
{
    static std::once_flag once;
    // call_once makes the first creation happen exactly once, even if threads race to it.
    std::call_once(once, [] {
        if (!instanceSlot())
            instanceSlot().reset(new DUVedoroza());
    });
    return *instanceSlot();
}

void DUVedoroza::resetSharedInstance()
{
    // The once flag is spent before the slot is replaced. The new instance starts without a
    // location, with logging off and with Tips reset for an empty location.
    sharedInstance();
    instanceSlot().reset(new DUVedoroza());
    ZRUtils::enableLog(false);
    Tips::instance().update("");
}

// init must run before any request, because checkSDKInitlized needs location and productId.
// Calling it again clears sendStatDic, turns toasts back on and rebuilds every URL.
void DUVedoroza::init(const std::string& location_, const std::string& productedId, const std::string& unionId,
                      const std::string& uionSId_, const std::string& gameCode_, bool debug_)
{
    location = location_;
    productId = productedId;
    uionId = unionId;
    uionSId = uionSId_;
    gameCode = gameCode_;
    debug = debug_;
    showTips = true;
    sendStatDic.clear();
    if (ZRKitHooks::shared().startBannerView)
        ZRKitHooks::shared().startBannerView(productId);
    ZRUtils::enableLog(debug);
    update();
    // The start report is sent only while the location keeps a tracking host after update.
    if (!lpUrl.empty())
        lpTrack("lpstart", lpUrl + "/start.php");
}

void DUVedoroza::update()
{
    // With an empty location, the method returns before anything is cleared, so the previous URLs
    // and Tips stay in effect.
    if (location.empty()) {
        ZRUtils::logError("[DUVedoroza update] the location parameter is nil");
        return;
    }
    // The URLs are cleared first, so a location without a table row does not keep the previous
    // location's account URLs.
    webLoginUrl = loginRestUrl = fbConnectUrl = thirdLoginUrl = registRestUrl = bindRestUrl = changePwdRestUrl =
        std::string();
    pushServerUrl = ZRKitSettings::host(ZRKitSettings::kPushHost, location) + "regist.php?task=register";
    mobileAdUrl = ZRKitSettings::host(ZRKitSettings::kAdvertReportHost, location);
    mobileCenterUrl = ZRKitSettings::host(ZRKitSettings::kCenterHost, location);
    lpUrl = ZRKitSettings::host(ZRKitSettings::kTrackingHost, location);
    if (!lpUrl.empty())
        lpUrl.pop_back(); // reports append "/start.php" and "/regist.php"
    if (const LocationRow* row = rowFor(location)) {
        const std::string web = ZRKitSettings::host(ZRKitSettings::kWebLoginHost, location);
        const std::string account = ZRKitSettings::host(ZRKitSettings::kAccountHost, location);
        const std::string ids = "&u=" + uionId + "&u2=" + uionSId + "&pid=" + productId;
        const std::string webLang = row->webLang ? row->webLang : location;
        // jp2 has its own form, with lang fixed to jp and placed before deviceType. For other
        // locations, "cn-tolp" (null webLang, passport) gives act=webpassport.main with
        // lang=cn-tolp.
        if (location == "jp2")
            webLoginUrl = web + "?act=webpassport.main&lang=jp&deviceType=ios" + ids;
        else
            webLoginUrl = web + "?act=" + (row->passport ? "webpassport.main" : "webpage.main") +
                          "&deviceType=ios&lang=" + webLang + ids;
        // The account language comes from the row and can differ from the location: "vn2" uses
        // "vn", and "cn-tolp" uses "cn".
        const std::string lang = row->lang;
        loginRestUrl = account + "?act=user.phonelogin&lang=" + lang;
        fbConnectUrl = account + "?act=user.facebooklogin&lang=" + lang;
        thirdLoginUrl = account + "?act=user.thirdpartylogin&lang=" + lang;
        registRestUrl = account + "?act=user.phoneregist&lang=" + lang;
        bindRestUrl = versionedAct(account, "user.phoneconversion", lang, row->versionFirst);
        changePwdRestUrl = versionedAct(account, "user.phonechangepwd", lang, row->versionFirst);
        // Rows without tracking clear lpUrl, so init sends no "lpstart" report for them.
        if (!row->tracking)
            lpUrl.clear();
    }
    Tips::instance().update(location);
    ZRUtils::log("ZRFramework Version:%s (%s)", ZRUtils::kVersion, kVersionDate);
    ZRUtils::log(" ---> WebLoginUrl   url: %s", webLoginUrl.c_str());
    ZRUtils::log(" ---> Login   url: %s", loginRestUrl.c_str());
    ZRUtils::log(" ---> Regist  url: %s", registRestUrl.c_str());
    ZRUtils::log(" ---> Bind    url: %s", bindRestUrl.c_str());
    ZRUtils::log(" ---> Ad      url: %s", mobileAdUrl.c_str());
    ZRUtils::log(" ---> Producte id: %s", productId.c_str());
    ZRUtils::log(" ---> Union    id: %s", uionId.c_str());
    ZRUtils::log(" ---> Union   sid: %s", uionSId.c_str());
    ZRUtils::log(" ---> Game   code: %s", gameCode.c_str());
    ZRUtils::log(" ---> Change Pass: %s", changePwdRestUrl.c_str());
}

void DUVedoroza::logout()
{
    // Only the login entity is cleared, and the kit's configuration stays.
    if (zrEntity)
        zrEntity->clear();
}

void DUVedoroza::setError(int32_t code, const std::string& msg)
{
    lastErrorCode = code;
    lastErrorMsg = msg;
}

void DUVedoroza::failCheck(int32_t code, const std::string& msg)
{
    // The error is always recorded; the toast appears only while showTips is on.
    setError(code, msg);
    if (showTips)
        ZRHudView::iZRToast(msg, ZRHudView::kDefaultToastMs);
}

bool DUVedoroza::isNetAvailable()
{
    if (ZRUtils::isNetAvailable())
        return true;
    // When offline, a toast shows the tips_0 text and the error becomes kCodeNoNetwork.
    if (showTips)
        ZRHudView::iZRToast(Tips::instance().tips_0());
    setError(kCodeNoNetwork, Tips::instance().tips_0());
    return false;
}

std::optional<std::string> DUVedoroza::sendSync(const std::string& url, const ZRParams& params,
                                                const std::string& httpMethod)
{
    if (!isNetAvailable())
        return std::nullopt;
    return ZRUtils::sendSync(url, params, httpMethod);
}

ZRRequest::Ref DUVedoroza::requestWithURL(const std::string& url, const ZRParams& params, const std::string& httpMethod,
                                          ZRRequest::Completion block, const std::string& accept)
{
    // Offline, the block runs at once with two nullopts before the method returns null. Callers
    // must handle both the immediate callback and the null result.
    if (!isNetAvailable()) {
        if (block)
            block(std::nullopt, std::nullopt);
        return nullptr;
    }
    ZRUtils::log("[DUVedoroza requestWithURL] Start an async request with URL: %s", url.c_str());
    ZRRequest::Ref request = ZRRequest::requestWithURL(url, httpMethod, params, std::move(block), accept);
    request->morvik = true;
    request->connect();
    return request;
}

ZRReply DUVedoroza::requestHandler(const std::optional<std::string>& data, const std::string& request, bool silent)
{
    ZRReply reply;
    // A missing or empty body counts as a network failure, and the reply stays empty.
    if (data && !data->empty()) {
        ZRUtils::log("[DUVedoroza requestHandler] data:%s", data->c_str());
        reply = ZRUtils::parseJSONObject(*data, "reply to " + request);
        // On a parse failure the reply stays empty, and the error is kCodeParseFailed.
        if (!reply) {
            setError(kCodeParseFailed, "parseJSONData failed.");
        } else {
            // A missing "retcode" reads as 0, which means success. A code outside the int32 range
            // also becomes 0; for example, 4294967296 yields 0.
            const long long code = JQReplyReader::integer(reply.get(), "retcode").value_or(0);
            lastErrorCode = code >= INT32_MIN && code <= INT32_MAX ? static_cast<int32_t>(code) : 0;
            const auto message = JQReplyReader::text(reply.get(), "retmsg");
            // "retmsg" is preferred, and "msg" is the fallback.
            lastErrorMsg = message ? *message : JQReplyReader::textOr(reply.get(), "msg");
        }
    } else {
        // A transfer that brought nothing back failed: it must not pass for the last success.
        ZRUtils::logError("[DUVedoroza requestHandler] data is nil or length invalid");
        setError(kCodeNoNetwork, Tips::instance().tips_0());
    }
    // Any nonzero code except kCodeSilent produces a toast unless the call is silent or tips are
    // off. This covers the parse and empty-body errors as well.
    if (lastErrorCode != 0 && lastErrorCode != kCodeSilent && !silent && showTips)
        ZRHudView::iZRToast(lastErrorMsg);
    return reply;
}

bool DUVedoroza::checkLoginStatus()
{
    // Both an entity and its isValid check are required to count as logged in.
    if (zrEntity && zrEntity->isValid())
        return true;
    failCheck(kCodeNotLoggedIn, Tips::instance().tips_18());
    return false;
}

bool DUVedoroza::checkSDKInitlized()
{
    if (!location.empty() && !productId.empty())
        return true;
    failCheck(kCodeNotInitialised, Tips::instance().tips_20());
    return false;
}

bool DUVedoroza::checkServerId()
{
    if (!serverId.empty())
        return true;
    failCheck(kCodeNotInitialised, Tips::instance().tips_19());
    return false;
}

bool DUVedoroza::could_login_check(const std::optional<std::string>& name, const std::optional<std::string>& password)
{
    // Both the name and the password must be present and non-empty. A missing one and "" fail with
    // the same code.
    if (name && !name->empty() && password && !password->empty())
        return true;
    failCheck(kCodeEmptyNameOrPassword, Tips::instance().tips_27());
    return false;
}
