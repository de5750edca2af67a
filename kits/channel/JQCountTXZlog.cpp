// JQCountTXZlog: start and run-time reports, and the installer clean-up.
#include "kits/channel/JQCountTXZlog.h"

#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQDeviceHandle.h"
#include "kits/channel/JQKitFiles.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQReportDevice.h"
#include "kits/channel/JQRequestHandler.h"

#include <sys/stat.h>

namespace {

const char kInstallerMarker[] = "a5a5f389-ce97-11e3-b00c-001ec9b9622b";
const char kVersionMarker[] = "C2C6A5AD-C28A-C486-41E3-DA8EDE112958";

// The fields every report to the first log service starts with.
std::string commonText(const JQReportDevice& device)
{
    // The field order is fixed and the values are joined as they are; the whole text is escaped
    // only after it is encrypted in send.
    return "programme=8062sdk&appid=" + device.appid + "&appver=" + device.appver + "&channel=" + device.channel +
           "&clientVer=" + kJQSDKVersion + "&udid=" + device.udid + "&devmac=" + device.devmac + "&idfa=" + device.idfa;
}

// Encrypts, escapes and sends; a report that cannot be encrypted is not sent.
void send(const std::string& text)
{
    // The key is read from the kit settings at each call; if encryption fails, the report is
    // dropped without a sign.
    const auto encrypted = DESUtils::encryptUseDES(text, JQKitSettings::value(JQKitSettings::kStartReportKey));
    if (!encrypted)
        return;
    JQRequestHandler::requestWithUrl(JQReportDevice::reportURL(JQKitSettings::kStartLogService,
                                                               DESUtils::encodeToPercentEscapeStringUser(*encrypted)),
                                     JQRequestHandler::Callback());
}

} // namespace

void JQCountTXZlog::countTXZLog()
{
    const JQReportDevice device = JQReportDevice::current();
    // deviceType answers phone while phone-only is set, so a tablet then reports "iphone".
    const char* kind = JQDeviceHandle::deviceType() == JQDeviceHandle::kTablet ? "ipad" : "iphone";
    send(commonText(device) + "&devicetype=" + kind + "&osVer=" + device.osVer + "&jailbreak=" + device.jailbreak +
         "&telcom=" + device.telcom + "&devBrand=apple&screenR=" + device.screenR + "&report=start&result=0");
}

void JQCountTXZlog::reportTimespanOfRunning()
{
    // With no record there is nothing to report, and no request is made.
    const auto record = DESUtils::readTimeRecord();
    if (!record)
        return;
    send(commonText(JQReportDevice::current()) + "&report=timeStat&result=0&beginTime=" + record->first +
         "&endTime=" + record->second);
}

void JQCountTXZlog::recordBackTime()
{
    DESUtils::writeBackTime();
}

void JQCountTXZlog::deleteIPA()
{
    const std::string documents = engine::CCFileUtilsIOS::documentsDirectory();
    const std::string marker = JQKitFiles::confinedPath(documents, kInstallerMarker);
    std::string target;
    // The marker folder and the path it names both go through confinedPath; an empty result means
    // the path was refused, and the function returns before anything is deleted.
    if (marker.empty() || !JQKitFiles::readText(marker + "/ipaPath.txt", target))
        return;
    const std::string path = JQKitFiles::confinedPath(documents, target);
    struct stat info
    {
    };
    // lstat checks that the target exists without following a final link.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return;
    // The installer's package folder: the first part of the (normalised) path.
    const std::string first = path.substr(0, path.find('/', documents.size()));
    JQKitFiles::removeTree(first);
    JQKitFiles::removeTree(marker);
    const std::string versionFolder = JQKitFiles::confinedPath(documents, kVersionMarker);
    if (versionFolder.empty())
        return;
    ::mkdir(versionFolder.c_str(), 0700);
    JQKitFiles::writeText(versionFolder + "/ver.txt", JQKitSettings::value(JQKitSettings::kBundleVersion), false);
}
