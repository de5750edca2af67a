// Shared set-up of the user centre's tests: the account tests' fake, queues and recording
// delegate, with the kit's own user centre made by the account logic, and a person's ways
// with its screens (tap, type, read the title, the overlay and the alert).
#pragma once

#include "tests/channel/AccountKitTest.h"

#include "kits/channel/JQUserVC.h"

class JQSetUpUserV;

namespace channeltest {

extern const char* const kPlayer;

class UserCentreTest : public ChannelAccountTest
{
  protected:
    void SetUp() override;

    // The window's user centre (the test fails without one).
    JQUserVC& vc();
    bool hasCentre() const;
    // The fake started with the scenario, the login screen shown and the device's list in.
    JQUserVC& openLogin(const std::string& scenario = "{}");
    // "player" (password "secret", token "tok", sub-account "s1") logged in and the account
    // settings open.
    JQSetUpUserV* openSettings(const std::string& scenario = kPlayer);
    // The login screen as the game asks for it, with the device's list.
    JQUserVC& showLogin();
    // The container's content as the class, or null.
    template <typename T> T* content() { return dynamic_cast<T*>(vc().vContainer().contentView().get()); }
    std::string title();
    bool backShown();
    bool closeShown();

    // A tap, then the main queue.
    void tap(host::ui::View& view);
    // Replaces the field's text as typing would (the prompt field refuses single spaces).
    void type(JQPromptTextField& field, const std::string& text);
    // Lets the manual clock run second by second, as the run loop fires a repeating timer.
    void pass(int seconds);
    // Closes the field's prompt and its keyboard, as a person does before the next tap (the
    // container moves back down when the keyboard goes).
    void dismissPrompt(JQPromptTextField& field);
    // Taps the alert button with the title; false when there is none.
    bool tapAlert(const std::string& title);
    // Waits for the content view of the class.
    template <typename T> T* waitFor()
    {
        settle([&] { return hasCentre() && content<T>() != nullptr; });
        return hasCentre() ? content<T>() : nullptr;
    }

    // The overlay's text while it shows, else "".
    std::string overlay();
    // The info text of the alert on screen, else "".
    std::string alertText();
    // Waits until the overlay shows the text.
    bool overlayShows(const std::string& text);
    std::string field(const testsupport::KitFakeRecord& record, const char* key) const;
};

} // namespace channeltest
