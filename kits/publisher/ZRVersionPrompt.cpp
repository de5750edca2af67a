// ZRVersionPrompt.
#include "kits/publisher/ZRVersionPrompt.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "host/BackgroundQueue.h"
#include "host/MainQueue.h"
#include "host/NotificationCenter.h"
#include "host/ui/AlertView.h"
#include "host/ui/OpenURL.h"
#include "kits/channel/JQReplyReader.h"
#include "kits/publisher/ZRKitSettings.h"
#include "kits/publisher/ZRUtils.h"
#include "kits/publisher/ZRWebText.h"

namespace {

struct State
{
    std::mutex mutex;
    // The last parsed reply, kept so a return to the foreground can re-check a forced update
    // without a new request.
    ZRReply reply;
    std::string versionNumber;
    // Read under the mutex by isForced and by the foreground handler, which decides from it
    // whether to keep prompting.
    bool forced = false;
    int observer = 0;                         // main thread only
    std::weak_ptr<host::ui::AlertView> alert; // main thread only
};

State& state()
{
    static State s;
    return s;
}

// A text of length above 0, else the empty text (numbers are no text here).
std::string nonEmptyText(const rapidjson::Value* object, const char* key)
{
    const rapidjson::Value* value = object && object->IsObject() && object->HasMember(key) ? &(*object)[key] : nullptr;
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

// A flag as the platform reads one: booleans, numbers other than 0, and texts that start
// with "Y", "y", "T", "t" or a digit from 1 to 9.
bool flagValue(const rapidjson::Value* value)
{
    // Leading spaces and zeros are skipped before the first character is tested: "007" is true,
    // "0" and "no" are false, and a number such as 0.5 is true.
    if (!value)
        return false;
    if (value->IsBool())
        return value->GetBool();
    if (value->IsNumber())
        return value->GetDouble() != 0;
    if (value->IsString()) {
        const char* s = value->GetString();
        while (*s == ' ')
            ++s;
        while (*s == '0')
            ++s;
        return *s && std::strchr("YyTt123456789", *s);
    }
    return false;
}

void showAlert(const std::string& notice, const std::string& updateURL, bool forced)
{
    State& s = state();
    // The alert is held weakly, so lock() gives null once nothing else owns it.
    if (const auto shown = s.alert.lock(); shown && shown->isVisible())
        return; // a forced prompt still waiting is not shown twice
    auto alert =
        std::make_shared<host::ui::AlertView>(ZRVersionPrompt::kTitle, notice, forced ? "" : ZRVersionPrompt::kSkip,
                                              std::vector<std::string>{ZRVersionPrompt::kUpgrade});
    // A forced prompt opens the address on any button; otherwise only button index 1 does.
    alert->onButton = [updateURL, forced](host::ui::AlertView&, int index) {
        if (forced || index == 1)
            host::ui::openURL(updateURL);
    };
    s.alert = alert;
    alert->show();
}

void query(const std::string& versionNumber)
{
    const std::string host = ZRKitSettings::host(ZRKitSettings::kVersionHost, "");
    // With no host configured no request is made, and the stored reply becomes null.
    const std::optional<std::string> body =
        host.empty() ? std::nullopt : ZRUtils::sendSync(host, {{"appid", ZRUtils::getPackageName()}}, "GET");
    const ZRReply reply = body ? ZRUtils::parseJSONObject(*body, "reply to the version query") : nullptr;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // The reply and version are stored before handling so applicationWillEnterForeground can
        // reuse them.
        s.reply = reply;
        s.versionNumber = versionNumber;
    }
    ZRUtils::log("app升级信息------->%s", body && reply ? body->c_str() : "(null)");
    if (reply)
        ZRVersionPrompt::handleAppVersionUpdateByInfo(reply, versionNumber);
}

} // namespace

void ZRVersionPrompt::appVersionUpdateWithVersionNumber(const std::string& versionNumber)
{
    if (versionNumber.empty())
        return;
    ZRUtils::log("appVersionUpdateWithVersionNumber:%s", versionNumber.c_str());
    State& s = state();
    // The foreground observer is added once and kept until the update turns out not to be forced
    // or reset runs.
    if (!s.observer)
        s.observer = host::NotificationCenter::addObserver(host::kWillEnterForegroundNotification,
                                                           [] { applicationWillEnterForeground(); });
    // The query blocks in sendSync, so it runs on the background queue rather than on the caller's
    // thread.
    host::BackgroundQueue::post([versionNumber] { query(versionNumber); });
}

void ZRVersionPrompt::handleAppVersionUpdateByInfo(const ZRReply& info, const std::string& versionNumber)
{
    if (!info)
        return;
    // A missing retcode counts as 0, that is, as success.
    if (JQReplyReader::integer(info.get(), "retcode").value_or(0) != 0) {
        ZRUtils::logError("app 升级信息获取失败 --------->%s", JQReplyReader::textOr(info.get(), "retmsg").c_str());
        return;
    }
    const rapidjson::Value* data = JQReplyReader::object(info.get(), "data");
    const std::string lastVersion = nonEmptyText(data, "last_version");
    const std::string updateURL = nonEmptyText(data, "update_url");
    const std::string notice = nonEmptyText(data, "update_notice");
    const bool forced = data && data->HasMember("force_update") && flagValue(&(*data)["force_update"]);
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        // The flag is stored before the fields are checked, so a reply without last_version still
        // sets it.
        s.forced = forced;
    }
    // Only web addresses are opened: any other update address counts as missing.
    if (lastVersion.empty() || ZRWebText::origin(updateURL).empty()) {
        ZRUtils::logError("app 升级信息获取失败 --------->%s", "丢失关键字段 last_version / update_url");
        return;
    }
    host::MainQueue::post([versionNumber, lastVersion, updateURL, notice, forced] {
        // Versions are compared as texts: any difference, such as "1.2" against "1.2.0", shows the
        // prompt.
        if (versionNumber != lastVersion)
            showAlert(notice, updateURL, forced);
    });
}

void ZRVersionPrompt::applicationWillEnterForeground()
{
    State& s = state();
    ZRReply reply;
    std::string versionNumber;
    bool forced;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        reply = s.reply;
        versionNumber = s.versionNumber;
        forced = s.forced;
    }
    // A forced update is handled again from the saved reply on each return, and showAlert skips it
    // while the earlier prompt is still visible; once the update is not forced the observer is
    // removed.
    if (forced) {
        handleAppVersionUpdateByInfo(reply, versionNumber);
    } else if (s.observer) {
        host::NotificationCenter::removeObserver(s.observer);
        s.observer = 0;
    }
}

bool ZRVersionPrompt::isForced()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.forced;
}

void ZRVersionPrompt::reset()
{
    // The observer and alert are touched outside the lock since they belong to the main thread;
    // only the shared reply, version and flag are cleared under it.
    State& s = state();
    if (s.observer)
        host::NotificationCenter::removeObserver(s.observer);
    s.observer = 0;
    if (const auto shown = s.alert.lock())
        shown->dismiss();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.reply.reset();
    s.versionNumber.clear();
    s.forced = false;
}
