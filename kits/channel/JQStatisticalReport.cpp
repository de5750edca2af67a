// JQStatisticalReport: event reports.
#include "kits/channel/JQStatisticalReport.h"

#include "host/DeviceFacts.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQReportDevice.h"
#include "kits/channel/JQRequestHandler.h"

namespace {

// Sends nothing when the payload cannot be built, and reports no error.
void report(const std::map<std::string, std::string>& entries)
{
    if (const auto payload = JQStatisticalReport::makeTJSDKData(entries))
        JQStatisticalReport::request(*payload);
}

} // namespace

// Each event report names the event under "report" and its outcome under "result"; the user events
// also add "uid".
void JQStatisticalReport::initReport(const std::string& result)
{
    report({{"report", "start"}, {"result", result}});
}

void JQStatisticalReport::registerReport(const std::string& result, const std::string& uid)
{
    report({{"report", "registe"}, {"result", result}, {"uid", uid}});
}

void JQStatisticalReport::userloginReport(const std::string& result, const std::string& uid)
{
    report({{"report", "login"}, {"result", result}, {"uid", uid}});
}

void JQStatisticalReport::userlogoutReport(const std::string& result, const std::string& uid)
{
    report({{"report", "logout"}, {"result", result}, {"uid", uid}});
}

std::optional<std::string> JQStatisticalReport::makeTJSDKData(const std::map<std::string, std::string>& entries)
{
    const JQReportDevice device = JQReportDevice::current();
    // The event reports name the hardware as it is: the kit's phone-only layout does not apply.
    const bool pad = host::DeviceFacts::model().compare(0, 4, "iPad") == 0;
    // The device fields come first; an event entry with the same key replaces one, so an entry
    // "channel" would override the device channel.
    DESUtils::Fields fields = {
        {"programme", "8062sdk"},
        {"appid", device.appid},
        {"channel", device.channel},
        {"udid", device.udid},
        {"devmac", device.devmac},
        {"idfa", device.idfa},
        {"osVer", device.osVer},
        {"jailbreak", device.jailbreak},
        {"telcom", device.telcom},
        {"devBrand", "apple"},
        {"screenR", device.screenR},
        {"clientVer", device.appver},
        {"devicetype", pad ? "ipad" : "iphone"},
    };
    for (const auto& entry : entries)
        fields[entry.first] = entry.second;
    // The fields pass through DESUtils::getMD5Str and then DES under the event report key; a
    // failure there drops the report.
    const auto encrypted =
        DESUtils::encryptUseDES(DESUtils::getMD5Str(fields), JQKitSettings::value(JQKitSettings::kEventReportKey));
    if (!encrypted)
        return std::nullopt;
    // The encrypted text is percent-escaped so that reportURL can append it as the query value.
    return DESUtils::encodeToPercentEscapeStringUser(*encrypted);
}

void JQStatisticalReport::request(const std::string& payload)
{
    // Fire and forget: the callback is empty, so the reply and any error are ignored.
    JQRequestHandler::requestWithUrl(JQReportDevice::reportURL(JQKitSettings::kEventLogService, payload),
                                     JQRequestHandler::Callback());
}
