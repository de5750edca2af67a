// What the channel kit tells the game. Every operation is optional: an unset one is not
// answered and the kit skips it. Called on the main thread only.
#pragma once

#include <functional>
#include <string>

class ZAVAZDelegate
{
  public:
    // A passport or sub-account login finished: the login token.
    std::function<void(const std::string& token)> loginCallBack;
    // A quick-play login finished: the login token.
    std::function<void(const std::string& token)> quickLogCallBack;
    // Log this game account in on the game's servers, then answer with ZAVAZ::showStateGame.
    std::function<void(const std::string& name, const std::string& password)> gameLoginCallback;
    // A game-account login finished.
    std::function<void()> gameLoginSuc;
    // The player asked for help with a forgotten game password.
    std::function<void()> callBackForgetGamePwd;
    // The player asked for an SMS login code for the name.
    std::function<void(const std::string& name)> logSendSMSCallback;
    // The sub-account logged out.
    std::function<void(const std::string& subGuid)> logOutCallBack;
    // The player declined an optional update.
    std::function<void()> cancelUpdateCallBack;
};
