// The reply record every account request hands its caller, and the caller's target and
// action that receive it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

struct JQUserMsg
{
    using Ref = std::shared_ptr<JQUserMsg>;

    bool isShowMessage = false;     // a system message comes before the game
    bool isBind8062NO = false;      // the game account is bound to a passport
    bool isShowSubView = false;     // the sub-account picker, with `arrayData`
    bool isShowGamePwdView = false; // the game-password screen for `gamename`
    bool isGameNO = false;          // the message check followed a game-account login
    bool isShowRegistAlert = false; // the reply's "exist" was 1
    std::string code;               // "1" success; "0" or the server's code on failure
    std::string msg;                // the text to show on failure
    std::shared_ptr<const std::map<std::string, std::string>> messageData;
    std::string usertel;
    std::string forceRegisteWarn;
    std::shared_ptr<const std::vector<std::string>> arrayData;
    std::shared_ptr<const rapidjson::Document> otherData; // the whole parsed reply
    std::string gamename;

    static Ref make() { return std::make_shared<JQUserMsg>(); }
};

// Where a request's record goes: an action called with it on the main thread, only while the
// target lives and the action is set. Actions that take no record get null.
class JQTarget
{
  public:
    using Action = std::function<void(const JQUserMsg::Ref&)>;

    JQTarget() = default;
    JQTarget(std::weak_ptr<void> target, Action action) : target_(std::move(target)), action_(std::move(action)) {}
    // A member function of the target.
    template <typename T> static JQTarget of(const std::shared_ptr<T>& target, void (T::*action)(const JQUserMsg::Ref&))
    {
        std::weak_ptr<T> weak = target;
        return JQTarget(target, [weak, action](const JQUserMsg::Ref& msg) {
            if (auto alive = weak.lock())
                ((*alive).*action)(msg);
        });
    }

    bool answers() const { return action_ && !target_.expired(); }
    void operator()(const JQUserMsg::Ref& msg) const
    {
        if (answers())
            action_(msg);
    }

  private:
    std::weak_ptr<void> target_;
    Action action_;
};
