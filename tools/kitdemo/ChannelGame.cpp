// kitdemo's stand-in game for the channel kit (see ChannelGame.h).
#include "tools/kitdemo/ChannelGame.h"

#include <cstdio>
#include <functional>

#include "host/MainQueue.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQRoundCornerButton.h"
#include "kits/channel/ZAVAZ.h"

using namespace host::ui;

namespace {

// Every callback prints its call. Only gameLoginCallback acts, by reporting success back to the
// kit.
std::shared_ptr<ZAVAZDelegate> printingDelegate()
{
    auto delegate = std::make_shared<ZAVAZDelegate>();
    delegate->loginCallBack = [](const std::string& token) { std::printf("game: loginCallBack: %s\n", token.c_str()); };
    delegate->quickLogCallBack = [](const std::string& token) {
        std::printf("game: quickLogCallBack: %s\n", token.c_str());
    };
    delegate->logOutCallBack = [](const std::string& sub) { std::printf("game: logOutCallBack: %s\n", sub.c_str()); };
    delegate->cancelUpdateCallBack = [] { std::printf("game: cancelUpdateCallBack\n"); };
    delegate->callBackForgetGamePwd = [] { std::printf("game: callBackForgetGamePwd\n"); };
    delegate->logSendSMSCallback = [](const std::string& name) {
        std::printf("game: logSendSMSCallback: %s (the game sends the login code)\n", name.c_str());
    };
    // The password is the game's own business: only the name is printed.
    delegate->gameLoginCallback = [](const std::string& name, const std::string&) {
        std::printf("game: gameLoginCallback: %s -> showStateGame: suc\n", name.c_str());
        // The success is posted to the main queue, so showStateGame runs on a later turn and not
        // from inside the kit's own call.
        host::MainQueue::post([] { ZAVAZ::instance().showStateGame("suc"); });
    };
    delegate->gameLoginSuc = [] { std::printf("game: gameLoginSuc\n"); };
    return delegate;
}

} // namespace

bool ChannelGame::start(const std::string& service, Window& game)
{
    // Without the cipher, start returns false before touching any setting or the window.
    if (!DESUtils::loadCipher())
        return false;
    // One service URL is used for all five of the kit's service settings.
    if (!service.empty())
        for (const char* key :
             {JQKitSettings::kUserService, JQKitSettings::kUpdateService, JQKitSettings::kMessageService,
              JQKitSettings::kStartLogService, JQKitSettings::kEventLogService})
            JQKitSettings::set(key, service);
    // The delegate is held here, so it lives as long as this object, whatever the kit itself keeps
    // of it.
    delegate_ = printingDelegate();
    ZAVAZ& kit = ZAVAZ::instance();
    kit.setSdkdelegate(delegate_);
    kit.setISSendSMS(true);
    kit.setISShowForgetGamePwd(true);
    // Two game accounts are handed over; the second has an empty password.
    kit.gameLoginWithArray({{{"name", "hero01"}, {"password", "hero01pw"}}, {{"name", "hero02"}, {"password", ""}}});

    const std::pair<const char*, std::function<void()>> entries[] = {
        {"登录 (showUserView)", [] { ZAVAZ::instance().showUserView(); }},
        {"账号管理 (setUpUser)", [] { ZAVAZ::instance().setUpUser(); }},
        {"自动登录 (logWithLastUser)", [] { ZAVAZ::instance().logWithLastUser(); }},
        {"注销 (userLogOut)", [] { ZAVAZ::instance().userLogOut(); }},
    };
    for (const auto& [title, run] : entries) {
        auto button = JQRoundCornerButton::buttonWithRoundingCorners(CornerAll, 6);
        button->setTitle(title);
        button->setBackgroundColor(Color::rgb(255, 255, 255));
        // run is copied into the button's action because entries is a local array that is gone
        // once start returns.
        std::function<void()> action = run;
        button->addAction(ControlEvent::TouchUpInside, [action](Control&) { action(); });
        game.rootViewController()->view()->addSubview(button);
        menu_.push_back(button);
    }
    game.setPassesTouchesThrough(false); // the demo has no game below to take them
    kit.showUserView();
    return true;
}

void ChannelGame::layout(const Rect& screen)
{
    const float w = 240, h = 40, gap = 12;
    // The column is centred vertically, and each button counts one gap below it. With 4 buttons on
    // a 480-high screen the stack is 4 × 52 = 208 and top = 136, so buttons sit at 136, 188, 240
    // and 292. They are centred horizontally at (width − 240) / 2.
    const float top = (screen.height() - menu_.size() * (h + gap)) / 2;
    for (size_t i = 0; i < menu_.size(); ++i)
        menu_[i]->setFrame(Rect((screen.width() - w) / 2, top + i * (h + gap), w, h));
}
