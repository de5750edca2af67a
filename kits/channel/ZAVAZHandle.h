// The facade's worker: turns each of the game's requests into the account logic's sequences,
// the update check and the login state. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include <map>

#include "kits/channel/JQUserMsg.h"

class ZAVAZHandle : public std::enable_shared_from_this<ZAVAZHandle>
{
  public:
    // Sets up the kit's database.
    ZAVAZHandle();

    // The login view, then the device's accounts, then an update check unless one ran just before.
    void showUserView();
    void setUpuser();
    // A stand-alone update check; the next showUserView or logWithLastUser skips its own.
    void checkUpdate();
    // The automatic login of the last passport, after an update check unless one ran just before.
    void logWithLastUser();
    // Logs out and shows the login view again.
    void userBackToLog();
    void logOutBack(const JQUserMsg::Ref&);
    // The game's own logout.
    void userLogOut();
    // The result of the automatic login.
    void logCallBack(const JQUserMsg::Ref& msg);
    void showStateGame(const std::string& state);
    void setISShowForgetGamePwd(bool show);
    void isSendSMS(bool show);
    // Stores "option" = "0" for 1, "1" otherwise.
    void changeLogOption(int option);
    // The game's remembered game accounts: dictionaries with "name" and "password".
    void gameLoginWithName(const std::vector<std::map<std::string, std::string>>& accounts);

    bool isCheckUpdate() const { return isCheckUpdate_; }

  private:
    bool isCheckUpdate_ = false;
};
