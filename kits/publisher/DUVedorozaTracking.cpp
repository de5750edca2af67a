// DUVedoroza: start, login and registration reports to the tracking service, and the
// attribution calls the advert service names for this install.
#include "kits/publisher/DUVedoroza.h"

#include <ctime>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCUserDefault.h"
#include "host/Device.h"
#include "host/DeviceFacts.h"
#include "kits/channel/JQReplyReader.h"

namespace {

bool isWebAddress(const std::string& url)
{
    return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0;
}

} // namespace

// Device and app fields are common to all reports; "lpstart" adds first_start and the Unix time in
// seconds, and every other kind adds the user's id and name and log_type.
ZRParams DUVedoroza::trackParams(const std::string& kind) const
{
    const host::DeviceProfile& screen = host::Device::current();
    ZRParams params = {
        {"plat_id", ""},
        {"product_id", productId},
        {"product_version", ZRUtils::getVersion()},
        {"package_name", ZRUtils::getPackageName()},
        {"idfa", ZRUtils::getIdfa().value_or("")},
        {"idfv", ZRUtils::getIdfv().value_or("")},
        {"openudid", getDeviceUDID()},
        {"mac", ZRUtils::macaddress().value_or("")},
        {"os", "ios"},
        {"type", "apple"},
        {"model", host::DeviceFacts::model()},
        {"version", host::DeviceFacts::systemVersion()},
        {"resolution", std::to_string(static_cast<int>(screen.boundsWidth)) + "x" +
                           std::to_string(static_cast<int>(screen.boundsHeight))},
        {"networking", ZRUtils::getNetWork()},
        {"operator", ZRUtils::getArea()},
    };
    if (kind == "lpstart") {
        // first_start stays "1" until a start report succeeds and lpTrackHandler sets
        // kFirstInstallKey, so a failed first report is reported again as a first start.
        const bool installed = engine::CCUserDefault::sharedUserDefault()->getBoolForKey(kFirstInstallKey, false);
        params.emplace_back("first_start", installed ? "0" : "1");
        params.emplace_back("time", std::to_string(static_cast<long long>(std::time(nullptr))));
    } else {
        // Without a logged-in user both user fields are empty strings.
        params.emplace_back("user_id", zrEntity && zrEntity->uId ? *zrEntity->uId : "");
        params.emplace_back("user_name", zrEntity && zrEntity->uName ? *zrEntity->uName : "");
        params.emplace_back("log_type", kind);
    }
    return params;
}

void DUVedoroza::lpTrack(const std::string& kind, const std::string& url)
{
    // An empty lpUrl switches reporting off, even when a url is given.
    if (lpUrl.empty() || url.empty())
        return;
    // kind and url are copied into the handler so that it can resend the same report.
    requestWithURL(url, trackParams(kind), "GET",
                   [kind, url](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().lpTrackHandler(kind, url, data);
                   });
}

void DUVedoroza::lpTrackHandler(const std::string& kind, const std::string& url, const std::optional<std::string>& data)
{
    // sendStatDic counts the resends per kind; a kind not in it counts as 0.
    const int sent = sendStatDic.count(kind) ? sendStatDic[kind] : 0;
    // lastErrorCode is read right after requestHandler has handled this reply.
    requestHandler(data, "report " + kind, true);
    // Resends while sent is below kMaxReportRetries; if that value were 2, failures would go 0 to
    // 1, resend, 1 to 2, resend, then stop at 2, giving three requests in all.
    if (lastErrorCode != 0 && sent < kMaxReportRetries) {
        sendStatDic[kind] = sent + 1;
        lpTrack(kind, url);
        return;
    }
    // Only a successful start report marks the install, and flush writes the mark to storage at
    // once.
    if (kind == "lpstart" && lastErrorCode == 0) {
        engine::CCUserDefault::sharedUserDefault()->setBoolForKey(kFirstInstallKey, true);
        engine::CCUserDefault::sharedUserDefault()->flush();
    }
    // The counter is dropped after success or after giving up, so the next report of this kind
    // starts again at 0.
    sendStatDic.erase(kind);
}

void DUVedoroza::initAd(const std::string& appId, const std::string& adReferrer)
{
    // "udid" is sent empty; the device is identified by openudid, mac and idfa.
    const ZRParams params = {{"udid", ""},
                             {"openudid", getDeviceUDID()},
                             {"mac", ZRUtils::macaddress().value_or("")},
                             {"referrer", adReferrer},
                             {"appid", appId},
                             {"act", "User.getAdReport"},
                             {"idfa", ZRUtils::getIdfa().value_or("")}};
    requestWithURL(mobileAdUrl, params, "GET",
                   [](const std::optional<std::string>& data, const std::optional<std::string>&) {
                       sharedInstance().initAdHandler(data);
                   });
}

void DUVedoroza::initAdHandler(const std::optional<std::string>& data)
{
    // A failed request brings no data, and then nothing follows.
    if (!data)
        return;
    ZRUtils::log("initAd:%s", data->c_str());
    for (const AttributionCall& call : attributionCalls(*data)) {
        ZRUtils::log(" ### Init Ad inner, ad new url:%s", call.url.c_str());
        // Each call is fired with no parameters and no reply handler, carrying only the Accept
        // value read from the reply.
        requestWithURL(call.url, {}, call.httpMethod, nullptr, call.accept);
    }
}

std::vector<DUVedoroza::AttributionCall> DUVedoroza::attributionCalls(const std::string& reply)
{
    std::vector<AttributionCall> calls;
    // An empty or unparsable reply gives an empty list; an object is one call and an array gives
    // one call per element.
    const ZRReply parsed = reply.empty() ? nullptr : ZRUtils::parseJSON(reply, "advertising attribution reply");
    if (!parsed)
        return calls;
    if (!parsed->IsObject() && !parsed->IsArray()) {
        engine::CCLogError("publisher kit: advertising attribution reply refused: neither a JSON object nor an array");
        return calls;
    }
    std::vector<const rapidjson::Value*> elements;
    if (parsed->IsObject())
        elements.push_back(parsed.get());
    else
        for (const auto& item : parsed->GetArray())
            elements.push_back(&item);
    int index = 0;
    for (const rapidjson::Value* element : elements) {
        // The logged index also counts elements that are skipped.
        ZRUtils::log(" #### Init Ad inner-%d", index++);
        AttributionCall call;
        call.url = JQReplyReader::textOr(element, "url");
        // Only web addresses: a reply must not make the kit open files or other schemes.
        if (!isWebAddress(call.url))
            continue;
        const auto payload = element->FindMember("data");
        // POST is chosen when "data" is a non-empty string or any object, even an empty one; an
        // empty string, a number, null or a missing key gives GET.
        const bool post =
            payload != element->MemberEnd() &&
            ((payload->value.IsString() && payload->value.GetStringLength() > 0) || payload->value.IsObject());
        call.httpMethod = post ? "POST" : "GET";
        // reportHeader may be an object or a text holding a JSON object; Accept is read from
        // either, and otherwise stays empty.
        if (const rapidjson::Value* header = JQReplyReader::object(element, "reportHeader")) {
            call.accept = JQReplyReader::textOr(header, "Accept");
        } else if (const auto text = JQReplyReader::text(element, "reportHeader")) {
            const ZRReply headerMap = ZRUtils::parseJSONObject(*text, "report header of an attribution call");
            if (headerMap)
                call.accept = JQReplyReader::textOr(headerMap.get(), "Accept");
        }
        // A header value is one line: a reply must not add headers of its own.
        if (call.accept.find_first_of("\r\n") != std::string::npos)
            call.accept.clear();
        calls.push_back(call);
    }
    return calls;
}
