// Every screen of the user centre dumped on a phone and a tablet in both orientations with
// the deterministic measurer, compared with the golden files (one per screen, a section per
// device and orientation). USER_VIEWS_UPDATE_GOLDEN=1 writes the files instead.
#include "tests/userviews/UserViewsTest.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

#include "kits/channel/JQBindPhoneNoV.h"
#include "kits/channel/JQFindLoginIdV.h"
#include "kits/channel/JQFindPassword.h"
#include "kits/channel/JQForgotPasswordV.h"
#include "kits/channel/JQGameBindV.h"
#include "kits/channel/JQGameReleV.h"
#include "kits/channel/JQLogGamePwdV.h"
#include "kits/channel/JQLoginSubIDV.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQPasswordForResetBindNoV.h"
#include "kits/channel/JQRegisSucV.h"
#include "kits/channel/JQRegisterV.h"
#include "kits/channel/JQResetPasswordForSettingV.h"
#include "kits/channel/JQResetPasswordV.h"
#include "kits/channel/JQSetUpUserV.h"
#include "kits/channel/JQTextAlertView.h"

using host::InterfaceOrientation;

namespace {

using ViewsGolden = userviews::UserViewsTest;

template <typename T> std::function<host::ui::View::Ref()> content()
{
    return [] { return host::ui::make<T>(); };
}

struct Screen
{
    const char* name;
    std::function<host::ui::View::Ref()> make;
    // Shown over the container (the invitation card) rather than in it.
    bool overlay = false;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : "<missing>";
}

TEST_F(ViewsGolden, EveryScreenOnPhoneAndTabletInBothOrientations)
{
    const Screen screens[] = {
        {"JQLoginV", content<JQLoginV>()},
        {"JQLoginSubIDV",
         [] {
             return host::ui::make<JQLoginSubIDV>(
                 std::vector<std::string>{"player01", "abcdefghijkl", "abcdefghijk", "游戏子账号四", "p5"});
         }},
        {"JQRegisSucV", content<JQRegisSucV>()},
        {"JQRegisterV", content<JQRegisterV>()},
        {"JQTextAlertView",
         [] {
             // With the invitation's buttons: their widths follow the left title.
             auto card = host::ui::make<JQTextAlertView>();
             card->btnLeft().setTitle("没有邀请码");
             card->btnRight().setTitle("完成");
             return card;
         },
         true},
        {"JQForgotPasswordV", content<JQForgotPasswordV>()},
        {"JQFindLoginIdV", content<JQFindLoginIdV>()},
        {"JQFindPassword", content<JQFindPassword>()},
        {"JQResetPasswordV", content<JQResetPasswordV>()},
        {"JQResetPasswordForSettingV", content<JQResetPasswordForSettingV>()},
        {"JQPasswordForResetBindNoV", content<JQPasswordForResetBindNoV>()},
        {"JQBindPhoneNoV", content<JQBindPhoneNoV>()},
        {"JQLogGamePwdV", content<JQLogGamePwdV>()},
        {"JQGameBindV", content<JQGameBindV>()},
        {"JQGameReleV", content<JQGameReleV>()},
        {"JQSetUpUserV", content<JQSetUpUserV>()},
    };
    const struct
    {
        const char* profile;
        InterfaceOrientation orientation;
        const char* label;
    } layouts[] = {
        {"iphone", InterfaceOrientation::Portrait, "iphone portrait"},
        {"iphone", InterfaceOrientation::LandscapeRight, "iphone landscape"},
        {"ipad", InterfaceOrientation::Portrait, "ipad portrait"},
        {"ipad", InterfaceOrientation::LandscapeRight, "ipad landscape"},
    };
    const bool update = std::getenv("USER_VIEWS_UPDATE_GOLDEN") != nullptr;
    for (const Screen& screen : screens) {
        std::string dump;
        for (const auto& l : layouts) {
            useScreen(l.profile, l.orientation);
            const host::ui::View::Ref view = screen.make();
            if (screen.overlay)
                window->addSubview(view);
            else
                container->setContentView(view, 0);
            layout();
            dump += std::string("== ") + l.label + " ==\n" + testsupport::KitDriver::dump(*window);
        }
        const std::string path = std::string(USER_VIEWS_GOLDEN_DIR "/") + screen.name + ".txt";
        if (update)
            std::ofstream(path) << dump;
        else
            EXPECT_EQ(dump, readFile(path)) << screen.name;
    }
}

} // namespace
