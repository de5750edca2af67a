// Account logic test set-up (see AccountKitTest.h).
#include "tests/channel/AccountKitTest.h"

#include <chrono>
#include <thread>

#include "host/Device.h"
#include "host/MainQueue.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQMobileProvision.h"
#include "kits/channel/JQUrlOpener.h"
#include "kits/channel/ZAVAZ.h"

namespace channeltest {

// Each override logs its name, with any argument appended, so a test can compare the order of the
// user-centre requests as plain strings.
void RecordingUserCentre::setUserArray(std::optional<std::vector<JQUserListEnt>> users)
{
    calls.push_back("setUserArray");
    userArray = std::move(users);
}

void RecordingUserCentre::showLoginViewWithTransitionType(int transition)
{
    calls.push_back("showLogin:" + std::to_string(transition));
}

void RecordingUserCentre::showSetUpUserView(int transition)
{
    calls.push_back("showSetUp:" + std::to_string(transition));
}

void RecordingUserCentre::showMsgViewWithMsg(const JQUserMsg::Ref& msg)
{
    calls.push_back("showMsg");
    // The three message views also keep the message itself in shown, in the order they were
    // called.
    shown.push_back(msg);
}

void RecordingUserCentre::showLogSubidView(const JQUserMsg::Ref& msg)
{
    calls.push_back("showLogSubid");
    shown.push_back(msg);
}

void RecordingUserCentre::showLogGamePwdV(const JQUserMsg::Ref& msg)
{
    calls.push_back("showLogGamePwd");
    shown.push_back(msg);
}

void RecordingUserCentre::showGameErro(const std::string& text)
{
    calls.push_back("showGameErro:" + text);
}

void RecordingUserCentre::showGameAlertV()
{
    calls.push_back("showGameAlert");
}

void ChannelAccountTest::SetUp()
{
    KitTest::SetUp();
    // Selecting the "iphone" device must succeed, or SetUp stops here.
    ASSERT_TRUE(host::Device::select("iphone"));
    // The content store is cleared, the database initialised and the provision reloaded, so each
    // test starts from fresh state before the hooks are installed.
    JQContentInfo::getContentIfo().clear();
    JQHandleDataBase::initDataBase();
    JQMobileProvision::reload();
    // The opener records each address and reports success without opening anything.
    JQUrlOpener::setOpener([this](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Each time the kit asks for a user centre, a new recording one is made and kept, and centre()
    // returns the most recent.
    JQUserVCInterface::setMaker([this] {
        centres.push_back(std::make_shared<RecordingUserCentre>());
        return centres.back();
    });
    // Each delegate callback appends a line with its own prefix, so delegateCalls keeps the order
    // of all callbacks together.
    delegate->loginCallBack = [this](const std::string& token) { delegateCalls.push_back("login:" + token); };
    delegate->quickLogCallBack = [this](const std::string& token) { delegateCalls.push_back("quick:" + token); };
    delegate->gameLoginCallback = [this](const std::string& name, const std::string& password) {
        delegateCalls.push_back("gameLogin:" + name + "/" + password);
    };
    delegate->gameLoginSuc = [this] { delegateCalls.push_back("gameLoginSuc"); };
    delegate->logOutCallBack = [this](const std::string& sub) { delegateCalls.push_back("logout:" + sub); };
    delegate->cancelUpdateCallBack = [this] { delegateCalls.push_back("cancelUpdate"); };
}

void ChannelAccountTest::TearDown()
{
    // Pending background work runs before the window, the hooks and the content store are reset.
    driver.runBackground();
    JQBaseWindow& window = JQBaseWindow::instance();
    window.hideCustomAlertView();
    window.close();
    window.setRootViewController(nullptr);
    JQUserVCInterface::setMaker(nullptr);
    JQUrlOpener::setOpener(nullptr);
    // Only startFake sets the facade's delegate, so the delegate is cleared only when a fake was
    // started.
    if (fake)
        ZAVAZ::instance().setSdkdelegate(nullptr);
    JQContentInfo::getContentIfo().clear();
    fake.reset();
    KitTest::TearDown();
}

testsupport::KitFakeServer& ChannelAccountTest::startFake(const std::string& scenario)
{
    fake = std::make_unique<testsupport::KitFakeServer>(scenario);
    useFake(*fake, root());
    // The facade's first use sends its start reports: only once the kit points at the fake.
    ZAVAZ::instance().setSdkdelegate(delegate);
    return *fake;
}

JQTarget ChannelAccountTest::recorder()
{
    // The target's owner is a shared int held by the fixture. Each message it gets is appended to
    // replies.
    return JQTarget(targetOwner_, [this](const JQUserMsg::Ref& msg) { replies.push_back(msg); });
}

bool ChannelAccountTest::settle(const std::function<bool()>& done)
{
    // Each round runs background work, drains the main queue and sleeps 2 ms. The loop returns
    // false once 20 s have passed without the condition holding.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        driver.runBackground();
        host::MainQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

JQUserMsg::Ref ChannelAccountTest::reply(size_t count)
{
    // The result is the newest reply, not the count-th: with count 1 and three replies it is the
    // third. It is null on timeout.
    if (!settle([&] { return replies.size() >= count; }))
        return nullptr;
    return replies.back();
}

std::vector<testsupport::KitFakeRecord> ChannelAccountTest::sent(const std::string& action) const
{
    // The action is looked up under the "user/" prefix: "login" reads the records of "user/login".
    return fake->recordsOf("user/" + action);
}

std::vector<testsupport::KitFakeRecord> ChannelAccountTest::events(const std::string& kind)
{
    std::vector<testsupport::KitFakeRecord> found;
    // The list is rebuilt on every poll, so it holds all matching reports at the moment the first
    // one appears. It may hold a non-empty stale set if the wait times out.
    settle([&] {
        found.clear();
        for (const auto& record : fake->recordsOf("report"))
            if (record.fields.count("report") && record.fields.at("report") == kind)
                found.push_back(record);
        return !found.empty();
    });
    return found;
}

std::shared_ptr<RecordingUserCentre> ChannelAccountTest::centre() const
{
    return centres.empty() ? nullptr : centres.back();
}

std::string ChannelAccountTest::contentText(const std::string& key) const
{
    // A missing key reads as "<absent>", which lets a test tell an absent key from an empty value.
    return JQContentInfo::getContentIfo().get(key).value_or("<absent>");
}

} // namespace channeltest
