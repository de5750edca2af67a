// Shared set-up of the account logic's tests: the channel kit test root, the kit driver's
// manual queues and clock, a fresh login state, database and kit window, a fake of the
// channel's services started per test from its scenario, a recording user centre, a recording
// delegate and a recording address opener.
#pragma once

#include "tests/channel/ChannelTestSupport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kits/channel/JQContainerV.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQUserVCInterface.h"
#include "kits/channel/JQVDataCacheEnt.h"
#include "kits/channel/ZAVAZDelegate.h"
#include "tests/support/KitDriver.h"
#include "tests/support/KitFakeServer.h"

namespace channeltest {

// The kit's shared content store, which every account test reads.
inline JQContentInfo& content()
{
    return JQContentInfo::getContentIfo();
}

// Stands in for the user centre: records what the account logic asks of it.
class RecordingUserCentre : public JQUserVCInterface
{
  public:
    std::map<std::string, std::string>& userMsg() override { return values; }
    void setUserArray(std::optional<std::vector<JQUserListEnt>> users) override;
    void setGameArray(std::vector<JQUserListEnt> accounts) override { gameArray = std::move(accounts); }
    JQVDataCacheEnt& backVDateCache() override { return cache; }
    JQContainerV& vContainer() override { return *container; }
    int logInType() const override { return loginType; }
    void setIsGameNo(bool gameNo) override { isGameNo = gameNo; }
    void showLoginViewWithTransitionType(int transition) override;
    void showSetUpUserView(int transition) override;
    void showMsgViewWithMsg(const JQUserMsg::Ref& msg) override;
    void showLogSubidView(const JQUserMsg::Ref& msg) override;
    void showLogGamePwdV(const JQUserMsg::Ref& msg) override;
    void showGameErro(const std::string& text) override;
    void showGameAlertV() override;

    std::vector<std::string> calls;
    std::vector<JQUserMsg::Ref> shown;
    std::map<std::string, std::string> values;
    std::optional<std::vector<JQUserListEnt>> userArray;
    std::vector<JQUserListEnt> gameArray;
    JQVDataCacheEnt cache;
    std::shared_ptr<JQContainerV> container = std::make_shared<JQContainerV>();
    int loginType = 0;
    bool isGameNo = false;
};

class ChannelAccountTest : public KitTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the fake with the scenario (JSON text) and points the kit at it.
    testsupport::KitFakeServer& startFake(const std::string& scenario = "{}");
    // A target that records what it gets; it answers while the test lives.
    JQTarget recorder();
    // Runs the background and main queues until the condition holds (20 s at most).
    bool settle(const std::function<bool()>& done);
    // Waits for `count` records, then returns the last.
    JQUserMsg::Ref reply(size_t count = 1);
    // The fake's records of an account action.
    std::vector<testsupport::KitFakeRecord> sent(const std::string& action) const;
    // The event reports of a kind ("registe", "login", "logout"), waiting until one is there.
    std::vector<testsupport::KitFakeRecord> events(const std::string& kind);
    // The user centre the kit made, or null.
    std::shared_ptr<RecordingUserCentre> centre() const;
    std::string contentText(const std::string& key) const;

    testsupport::KitDriver driver;
    std::unique_ptr<testsupport::KitFakeServer> fake;
    std::shared_ptr<ZAVAZDelegate> delegate = std::make_shared<ZAVAZDelegate>();
    std::vector<std::string> delegateCalls;
    std::vector<std::string> opened;
    std::vector<JQUserMsg::Ref> replies;
    std::vector<std::shared_ptr<RecordingUserCentre>> centres;

  private:
    std::shared_ptr<int> targetOwner_ = std::make_shared<int>(0);
};

} // namespace channeltest
