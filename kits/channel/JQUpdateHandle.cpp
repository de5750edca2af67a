// JQUpdateHandle: the update check and its prompt.
#include "kits/channel/JQUpdateHandle.h"

#include <sstream>
#include <vector>

#include "host/DeviceFacts.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQMobileProvision.h"
#include "kits/channel/JQReplyReader.h"
#include "kits/channel/JQRequestHandler.h"
#include "kits/channel/JQUpdateV.h"
#include "kits/channel/JQUpdateVC.h"
#include "kits/channel/JQUrlOpener.h"
#include "kits/channel/JQUserHandle.h"
#include "kits/channel/ZAVAZ.h"

namespace {

using Reader = JQReplyReader;

JQContentInfo& content()
{
    return JQContentInfo::getContentIfo();
}

// std::getline yields no field after a trailing separator, so one is appended. "1.2." therefore
// splits into {"1", "2", ""}, and an empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.push_back(std::string());
    return parts;
}

// A part that does not parse counts as 0, so "1.x" compares like "1.0".
long long component(const std::string& text)
{
    return Reader::parseInteger(text).value_or(0);
}

// Joins the profile's TeamIdentifier array with underscores. A non-string entry is written as its
// number text, and a missing or non-array value gives an empty string.
std::string teamIdentifiers(const engine::PlistValue& profile)
{
    const engine::PlistValue* list = profile.find("TeamIdentifier");
    std::string joined;
    if (!list || list->type != engine::PlistValue::Type::Array)
        return joined;
    for (const engine::PlistValue& entry : list->array) {
        if (!joined.empty())
            joined += "_";
        joined += entry.type == engine::PlistValue::Type::String ? entry.string : entry.numberText();
    }
    return joined;
}

// A missing team name is written the way a missing value formats.
std::string teamName(const engine::PlistValue& profile)
{
    const engine::PlistValue* name = profile.find("TeamName");
    return name && name->type == engine::PlistValue::Type::String ? name->string : "(null)";
}

// Creates a plain root controller when the kit window has none, so the prompt always has a parent.
// The prompt's view is sized to the root view's bounds.
void showPrompt(const std::string& text, bool cancellable)
{
    JQBaseWindow& window = JQBaseWindow::instance();
    if (!window.rootViewController())
        window.setRootViewController(std::make_shared<host::ui::ViewController>());
    const host::ui::ViewController::Ref& root = window.rootViewController();
    auto prompt = std::make_shared<JQUpdateVC>();
    root->addChildViewController(prompt);
    prompt->view()->setFrame(root->view()->bounds());
    root->view()->addSubview(prompt->view());
    if (cancellable)
        prompt->showUpdateAndCancelWithInfo(text);
    else
        prompt->showOnlyUpdateWithInfo(text);
}

// Runs when the update check completes. Without a reply, the waiting overlay is hidden, the window
// closes if "singe" or "logWithLastUser" is set, and "logWithLastUser" is dropped. With a reply,
// the outcome drives both the waiting last-user login and the prompt.
void replied(const JQTarget& target, const std::optional<std::string>& reply)
{
    JQBaseWindow& window = JQBaseWindow::instance();
    if (!reply) {
        window.hideCustomAlertView();
        if (content().has("singe") || content().has("logWithLastUser"))
            window.close();
        content().remove("logWithLastUser");
        return;
    }
    const auto document = Reader::parse(*reply, "channel kit", "reply to the update check");
    const JQUpdateHandle::Outcome outcome = JQUpdateHandle::checkUpdate(document.get(), false);
    if (content().equals("logWithLastUser", "0")) {
        // The waiting login takes this check's result once; a later check must not log in again.
        content().remove("logWithLastUser");
        // A failed check or a current build logs in with the last user directly. A forced or
        // optional update shows the user view and fetches the user list instead.
        if (outcome == JQUpdateHandle::kFailed || outcome == JQUpdateHandle::kCurrent) {
            JQUserHandle::requestWithLastUser(target);
        } else {
            JQUserHandle::showUserView();
            JQUserHandle::requestUserListWithTarget();
        }
    }
    // "log" is the service's prompt text; when it is empty, the kit's default text for the outcome
    // is shown.
    const std::string log = Reader::textOr(document.get(), "log");
    window.hideCustomAlertView();
    switch (outcome) {
    case JQUpdateHandle::kFailed:
        JQUpdateHandle::errorback();
        break;
    case JQUpdateHandle::kForced:
        JQUpdateHandle::showUpdateWithMsg(log.empty() ? "强制更新" : log);
        break;
    case JQUpdateHandle::kOptional:
        JQUpdateHandle::showUpdateAndCancelWithInfo(log.empty() ? "新版本发布，请及时更新" : log);
        break;
    case JQUpdateHandle::kCurrent:
        JQUpdateHandle::cancelUpdate();
        break;
    }
}

} // namespace

// Builds the form text of the update check. Without a provisioning profile, the empty dictionary
// yields an empty TeamIdentifier and TeamName "(null)".
std::string JQUpdateHandle::makeData()
{
    const std::optional<engine::PlistValue> profile = JQMobileProvision::getMobileProvision();
    const engine::PlistValue none = engine::PlistValue::makeDictionary();
    const engine::PlistValue& values = profile ? *profile : none;
    return "appid=" + JQKitSettings::value(JQKitSettings::kBundleIdentifier) + "&chid=" + DESUtils::getChannel() +
           "&sdkver=" + kJQSDKVersion + "&idfa=" + DESUtils::getDeviceIDFA() +
           "&osVer=" + host::DeviceFacts::systemVersion() +
           "&appver=" + JQKitSettings::value(JQKitSettings::kBundleVersion) +
           "&TeamIdentifier=" + teamIdentifiers(values) + "&TeamName=" + teamName(values);
}

void JQUpdateHandle::requestCheckUpdate(const JQTarget& target)
{
    JQBaseWindow& window = JQBaseWindow::instance();
    window.show();
    if (!window.rootViewController()) {
        auto plain = std::make_shared<host::ui::ViewController>();
        plain->view()->setBackgroundColor(host::ui::Color::clear());
        window.setRootViewController(plain);
    }
    // The waiting overlay stays up until replied hides it.
    window.displayCustomAlertViewForWatting("检查更新中...");
    JQRequestHandler::requestWithUrl(JQKitSettings::serviceURL(JQKitSettings::kUpdateService) + "/zavaz", makeData(),
                                     [target](const std::optional<std::string>& reply,
                                              const std::optional<std::string>&) { replied(target, reply); });
}

// Any of these gives kFailed: the error flag, a missing reply, a non-object reply, an empty
// object, a result.code that is missing or not 0, or an empty "svrver". A version that is not
// newer gives kCurrent. Otherwise the "url" is stored as "plist" (removed when absent), and flag 1
// means forced while anything else means optional.
JQUpdateHandle::Outcome JQUpdateHandle::checkUpdate(const rapidjson::Value* reply, bool error)
{
    if (error || !reply || !reply->IsObject() || reply->MemberCount() == 0)
        return kFailed;
    if (Reader::integer(Reader::object(reply, "result"), "code") != 0)
        return kFailed;
    const std::string version = Reader::textOr(reply, "svrver");
    if (version.empty())
        return kFailed;
    if (!isBigVersion(JQKitSettings::value(JQKitSettings::kBundleVersion), version))
        return kCurrent;
    content().setOrRemove("plist", Reader::text(reply, "url"));
    return Reader::integer(reply, "flag") == 1 ? kForced : kOptional;
}

// Compares the shared parts numerically from the left. For example, local "1.9" against service
// "1.10" finds 10 > 9 and returns true. Extra parts are ignored, so "1.2" against "1.2.1" returns
// false.
bool JQUpdateHandle::isBigVersion(const std::string& local, const std::string& service)
{
    const std::vector<std::string> mine = split(local, '.');
    const std::vector<std::string> theirs = split(service, '.');
    const size_t count = std::min(mine.size(), theirs.size());
    for (size_t i = 0; i < count; ++i) {
        const long long a = component(mine[i]);
        const long long b = component(theirs[i]);
        if (b != a)
            return b > a;
    }
    return false;
}

void JQUpdateHandle::showUpdateWithMsg(const std::string& text)
{
    showPrompt(text, false);
}

void JQUpdateHandle::showUpdateAndCancelWithInfo(const std::string& text)
{
    showPrompt(text, true);
}

// The "singe" branch closes the window, runs the delegate's cancel callback if one is set, and
// clears the flag. "plist" is removed in every case, so a later updateApp gets an empty address,
// which isWebAddress rejects.
void JQUpdateHandle::cancelUpdate()
{
    if (content().has("singe")) {
        JQBaseWindow::instance().close();
        if (auto delegate = ZAVAZ::delegate(); delegate && delegate->cancelUpdateCallBack)
            delegate->cancelUpdateCallBack();
        content().remove("singe");
    }
    content().remove("plist");
}

void JQUpdateHandle::updateApp()
{
    JQUrlOpener::openURL(content().text("plist"));
}

// Acts only when "singe" is exactly "0"; any other value leaves the state as it is.
void JQUpdateHandle::errorback()
{
    if (!content().equals("singe", "0"))
        return;
    JQBaseWindow::instance().hideCustomAlertView();
    cancelUpdate();
}

// Searches only the window's direct subviews and raises the first JQUpdateV it finds.
void JQUpdateHandle::bringUpdateViewToFront()
{
    JQBaseWindow& window = JQBaseWindow::instance();
    for (const auto& view : window.subviews()) {
        if (dynamic_cast<JQUpdateV*>(view.get())) {
            window.bringSubviewToFront(view.get());
            return;
        }
    }
}
