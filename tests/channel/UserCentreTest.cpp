// User centre test set-up (see UserCentreTest.h).
#include "tests/channel/UserCentreTest.h"

#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQSetUpUserV.h"
#include "kits/channel/JQUserHandle.h"

namespace channeltest {

// Default scenario of openSettings: one account, player, with one sub-account s1 whose refer_type
// is 1.
const char* const kPlayer = R"({"accounts":[{"user_name":"player","password":"secret","token":"tok","guid":"g1",
    "subs":[{"sub_guid":"s1","sub_user_name":"player","refer_type":1}]}]})";

// The maker is reset after the account set-up, so no maker set elsewhere decides how the centre is
// built.
void UserCentreTest::SetUp()
{
    ChannelAccountTest::SetUp();
    JQUserVCInterface::setMaker(nullptr);
}

// False when the window's root controller is missing or is not a JQUserVC.
bool UserCentreTest::hasCentre() const
{
    return std::dynamic_pointer_cast<JQUserVC>(JQBaseWindow::instance().rootViewController()) != nullptr;
}

JQUserVC& UserCentreTest::vc()
{
    // Throws rather than returning null; gtest turns the exception into a failure of the calling
    // test.
    auto centre = std::dynamic_pointer_cast<JQUserVC>(JQBaseWindow::instance().rootViewController());
    if (!centre)
        throw std::runtime_error("no user centre in the kit window");
    return *centre;
}

JQUserVC& UserCentreTest::openLogin(const std::string& scenario)
{
    startFake(scenario);
    return showLogin();
}

// Shows the view, asks for the device list, then waits until the custom alert overlay is hidden
// before handing back the centre.
JQUserVC& UserCentreTest::showLogin()
{
    JQUserHandle::showUserView();
    JQUserHandle::requestUserListWithTarget();
    settle([] { return JQBaseWindow::instance().customAlertView().isHidden(); });
    return vc();
}

// Fills the login state by hand (name, sub-account, token key and a database row) instead of
// running a login, then opens the settings; hiding the overlay lets later overlay checks start
// from nothing. Returns null when the content is not a JQSetUpUserV.
JQSetUpUserV* UserCentreTest::openSettings(const std::string& scenario)
{
    startFake(scenario);
    JQContentInfo& info = JQContentInfo::getContentIfo();
    info.set("user_name", "player");
    info.set("sub_guid", "s1");
    info.set("token_key", "tok-key");
    JQHandleDataBase::updateUser({{"user_name", "player"}, {"token", "tok"}});
    JQUserHandle::setUpUser();
    JQBaseWindow::instance().hideCustomAlertView();
    return content<JQSetUpUserV>();
}

std::string UserCentreTest::title()
{
    return vc().vContainer().navTitle()->lblTitle().text();
}

bool UserCentreTest::backShown()
{
    return !vc().vContainer().navTitle()->btnBack().isHidden();
}

bool UserCentreTest::closeShown()
{
    return !vc().vContainer().navTitle()->btnClose().isHidden();
}

void UserCentreTest::tap(host::ui::View& view)
{
    // When no view takes the tap, the failure names the view's class and the test goes on;
    // draining afterwards lets the tap's work land before the next check.
    EXPECT_TRUE(driver.tap(view)) << "nothing took the tap on " << view.className();
    driver.drainMain();
}

void UserCentreTest::type(JQPromptTextField& field, const std::string& text)
{
    // Clearing first makes the paste replace the whole text rather than add to it.
    field.setText("");
    driver.paste(field, text);
}

void UserCentreTest::pass(int seconds)
{
    // A count of zero or less advances nothing.
    for (int i = 0; i < seconds; ++i)
        driver.advance(1);
}

void UserCentreTest::dismissPrompt(JQPromptTextField& field)
{
    field.hiddenImgvPrompt();
    field.resignFirstResponder();
    // Drains after resigning so the work posted as the keyboard goes runs before the test goes on.
    driver.drainMain();
}

bool UserCentreTest::tapAlert(const std::string& title)
{
    // Drains even when no button matched, so the queue is left in the same state either way.
    const bool tapped = driver.tapAlertButton(title);
    driver.drainMain();
    return tapped;
}

std::string UserCentreTest::overlay()
{
    JQAlertView& alert = JQBaseWindow::instance().customAlertView();
    // Reads "" while hidden, so a stale label on a hidden overlay is never reported.
    return alert.isHidden() ? std::string() : alert.infoLabel().text();
}

std::string UserCentreTest::alertText()
{
    // Needs both a centre and an alert that is still in a superview; an alert that was removed
    // reads as "".
    JQActionAlertV* alert = hasCentre() ? vc().vAlert() : nullptr;
    return alert && alert->superview() ? alert->lblInfo().text() : std::string();
}

bool UserCentreTest::overlayShows(const std::string& text)
{
    // Compares the whole text, so a partial match keeps waiting until settle gives up.
    return settle([&] { return overlay() == text; });
}

std::string UserCentreTest::field(const testsupport::KitFakeRecord& record, const char* key) const
{
    // "<absent>" tells a field that was not sent apart from one sent empty.
    return record.fields.count(key) ? record.fields.at(key) : "<absent>";
}

} // namespace channeltest
