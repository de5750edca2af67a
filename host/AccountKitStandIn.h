// Stand-in for the account kits, for tests of the game's wrapper without the kits: registers the publisher kit's class
// ("DUVedoroza"), the channel kit's ("ZAVAZ") and the toast view ("ZRHudView") with the
// platform classes, and answers with scripted outcomes. A login succeeds with a user id and
// session token, or fails with code 1 and a reason, as set; a logout runs the kit's completion block and
// then tells the delegate ("logOutCallBack:") when it responds to that. Every call it takes
// and every toast it shows is recorded. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace host {

struct StandInLogin
{
    bool succeeds = true;
    std::string userId = "10001";
    std::string sessionToken = "stand-in-session";
    std::string failureReason = "cancelled";
};

class AccountKitStandIn
{
  public:
    // Registers the stand-in classes unless a kit registered "DUVedoroza" already.
    static void install();
    // Removes the stand-in classes and forgets every recorded call.
    static void uninstall();

    static void setNextLogin(const StandInLogin& login);
    // As if the user logged out from the kit's own screens.
    static void reportLogout();

    // Selectors called on the kits, in order ("ZAVAZ changeLogOption: 1" style for values
    // that are not secrets), and the toasts shown.
    static std::vector<std::string> calls();
    static std::vector<std::string> toasts();
    // Whether the kit was started, and with a non-empty app key.
    static bool started();
    static bool startedWithAppKey();
    static std::string serverId();
};

} // namespace host
