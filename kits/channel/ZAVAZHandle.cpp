// ZAVAZHandle: the facade's operations on the account logic and the update check.
#include "kits/channel/ZAVAZHandle.h"

#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContainerV.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQUpdateHandle.h"
#include "kits/channel/JQUserHandle.h"

namespace {

JQContentInfo& content()
{
    return JQContentInfo::getContentIfo();
}

} // namespace

ZAVAZHandle::ZAVAZHandle()
{
    JQHandleDataBase::initDataBase();
}

void ZAVAZHandle::showUserView()
{
    JQUserHandle::showUserView();
    JQUserHandle::requestUserListWithTarget();
    // isCheckUpdate_ is a one-shot flag: checkUpdate sets it, and this call consumes it, skipping
    // its own update check once.
    if (isCheckUpdate_)
        isCheckUpdate_ = false;
    else
        JQUpdateHandle::requestCheckUpdate(JQTarget());
}

void ZAVAZHandle::setUpuser()
{
    JQUserHandle::setUpUser();
}

void ZAVAZHandle::checkUpdate()
{
    isCheckUpdate_ = true;
    content().set("singe", "0");
    JQUpdateHandle::requestCheckUpdate(JQTarget());
}

void ZAVAZHandle::logWithLastUser()
{
    content().set("logWithLastUser", "0");
    // shared_from_this requires the handler to be owned by a shared_ptr, which SDKHandle ensures.
    const JQTarget target = JQTarget::of(shared_from_this(), &ZAVAZHandle::logCallBack);
    // After a recent update check the login is requested directly. Otherwise the update request
    // carries logCallBack as its target instead.
    if (isCheckUpdate_) {
        isCheckUpdate_ = false;
        JQUserHandle::requestWithLastUser(target);
    } else {
        JQUpdateHandle::requestCheckUpdate(target);
    }
}

void ZAVAZHandle::userBackToLog()
{
    JQUserHandle::requestUserLogOut(JQTarget::of(shared_from_this(), &ZAVAZHandle::logOutBack), "1");
}

// The reply is ignored, and the login view is shown whatever the logout result.
void ZAVAZHandle::logOutBack(const JQUserMsg::Ref&)
{
    JQUserHandle::showUserView();
}

void ZAVAZHandle::userLogOut()
{
    // An empty target means no reply is handled for the game's own logout.
    JQUserHandle::requestUserLogOut(JQTarget(), "0");
}

void ZAVAZHandle::logCallBack(const JQUserMsg::Ref& msg)
{
    JQBaseWindow& window = JQBaseWindow::instance();
    // With no reply, only the alert is hidden, and no view is shown.
    if (!msg) {
        window.hideCustomAlertView();
        return;
    }
    // Any code other than "1" falls back to the manual login view with the device's account list.
    if (msg->code != "1") {
        JQUserHandle::showUserView();
        JQUserHandle::requestUserListWithTarget();
        return;
    }
    window.hideCustomAlertView();
    if (auto centre = JQUserHandle::userCentre(false))
        if (const auto& title = centre->vContainer().navTitle())
            title->setHidden(false);
    // The first matching flag wins, in this order: message, sub-account choice, game password.
    // With none set, the game is told directly.
    if (msg->isShowMessage)
        JQUserHandle::showMsgViewWithMsg(msg);
    else if (msg->isShowSubView)
        JQUserHandle::showLogSubidView(msg);
    else if (msg->isShowGamePwdView)
        JQUserHandle::showLogGamePwdV(msg);
    else
        JQUserHandle::callBackGame();
}

void ZAVAZHandle::showStateGame(const std::string& state)
{
    JQUserHandle::showStateGame(state);
}

void ZAVAZHandle::setISShowForgetGamePwd(bool show)
{
    JQUserHandle::setISShowForgetGamePwd(show);
}

void ZAVAZHandle::isSendSMS(bool show)
{
    JQUserHandle::setIsSendSMS(show);
}

void ZAVAZHandle::changeLogOption(int option)
{
    // For example, option 1 stores "0", while 0 or 2 stores "1".
    content().set("option", option == 1 ? "0" : "1");
}

void ZAVAZHandle::gameLoginWithName(const std::vector<std::map<std::string, std::string>>& accounts)
{
    std::vector<JQUserListEnt> entries;
    // A missing key becomes an empty string, so each dictionary yields one entry, even an empty
    // one. An empty list leaves the previous "gamename" and "password" but still empties the game
    // array.
    for (const auto& account : accounts) {
        const auto name = account.find("name");
        const auto password = account.find("password");
        entries.push_back({name == account.end() ? std::string() : name->second,
                           password == account.end() ? std::string() : password->second});
    }
    if (!entries.empty()) {
        content().set("gamename", entries.front().userName);
        content().set("password", entries.front().token);
    }
    content().setGameArray(std::move(entries));
}
