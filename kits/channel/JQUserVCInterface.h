// What the account logic asks of the user centre, the one controller of the kit's account
// screens: its flow values, its lists, its back stack and container, and the screens it opens.
// The user centre JQUserVC implements it; tests and tools may register another maker.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/ViewController.h"
#include "kits/channel/JQUserListEnt.h"
#include "kits/channel/JQUserMsg.h"

class JQContainerV;
class JQVDataCacheEnt;

class JQUserVCInterface : public host::ui::ViewController
{
  public:
    using Ref = std::shared_ptr<JQUserVCInterface>;
    using Maker = std::function<Ref()>;

    const char* className() const override { return "JQUserVC"; }

    // Values carried between the screens of a flow ("username", "gamename", "password",
    // "gamepwdClick", ...).
    virtual std::map<std::string, std::string>& userMsg() = 0;
    // The login view's passport list; none when the device list could not be fetched.
    virtual void setUserArray(std::optional<std::vector<JQUserListEnt>> users) = 0;
    virtual void setGameArray(std::vector<JQUserListEnt> accounts) = 0;
    virtual JQVDataCacheEnt& backVDateCache() = 0;
    virtual JQContainerV& vContainer() = 0;
    // 0 passport login, non-zero game-account login.
    virtual int logInType() const = 0;
    virtual void setIsGameNo(bool gameNo) = 0;

    // Transition 0 none, 1 from the left, 2 from the right.
    virtual void showLoginViewWithTransitionType(int transition) = 0;
    virtual void showSetUpUserView(int transition) = 0;
    virtual void showMsgViewWithMsg(const JQUserMsg::Ref& msg) = 0;
    virtual void showLogSubidView(const JQUserMsg::Ref& msg) = 0;
    virtual void showLogGamePwdV(const JQUserMsg::Ref& msg) = 0;
    // The text in the information overlay; the login view's user list hidden.
    virtual void showGameErro(const std::string& text) = 0;
    // The offer to bind the game account that just logged in to a passport.
    virtual void showGameAlertV() = 0;

    // How the kit makes a new user centre; none registered (or null): the kit's own, JQUserVC.
    static void setMaker(Maker maker);
    static Ref make();
};
