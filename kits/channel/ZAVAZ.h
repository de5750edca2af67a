// The channel kit's one entry point: the game (through the publisher kit's bridge) shows the
// login and account settings, logs out, checks for updates and answers game-account logins
// here; the kit reports back through the delegate. Main thread only; the first instance()
// call must come from it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/channel/ZAVAZDelegate.h"
#include "kits/channel/ZAVAZHandle.h"

class ZAVAZ
{
  public:
    // The shared facade; the first call sends the start reports, watches the application's
    // background and foreground changes and cleans up after the channel's installer.
    static ZAVAZ& instance();
    ~ZAVAZ();

    // Not kept alive by the kit: the caller keeps it.
    void setSdkdelegate(const std::shared_ptr<ZAVAZDelegate>& delegate);
    std::shared_ptr<ZAVAZDelegate> sdkdelegate() const { return delegate(); }
    // The delegate, read by the kit's flows without starting the facade.
    static std::shared_ptr<ZAVAZDelegate> delegate();

    void showUserView() { SDKHandle().showUserView(); }
    void setUpUser() { SDKHandle().setUpuser(); }
    void userLogOut() { SDKHandle().userLogOut(); }
    void logWithLastUser() { SDKHandle().logWithLastUser(); }
    void userBackToLog() { SDKHandle().userBackToLog(); }
    void checkUpdate() { SDKHandle().checkUpdate(); }
    void showUpdate() { SDKHandle().checkUpdate(); }
    // The game's answer to a game-account login: "suc" or the error text to show.
    void showStateGame(const std::string& state) { SDKHandle().showStateGame(state); }
    void setISShowForgetGamePwd(bool show) { SDKHandle().setISShowForgetGamePwd(show); }
    void setISSendSMS(bool show) { SDKHandle().isSendSMS(show); }
    void changeLogOption(int option) { SDKHandle().changeLogOption(option); }
    void gameLoginWithArray(const std::vector<std::map<std::string, std::string>>& accounts)
    {
        SDKHandle().gameLoginWithName(accounts);
    }
    void setOnlySupportIPhone(bool onlyPhone);
    void willEnterForeground();
    void didEnterBackground();

    // The handler, made on first use.
    ZAVAZHandle& SDKHandle();

  private:
    ZAVAZ();

    std::shared_ptr<ZAVAZHandle> handle_;
    int foregroundObserver_ = 0;
    int backgroundObserver_ = 0;
};
