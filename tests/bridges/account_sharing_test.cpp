// The account-kit wrapper and sharing, driven from Lua the way the game's scripts call them
// (LuaOC with class and selector names), against the account kits' stand-in and the
// recording sharing service.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCImage.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScheduler.h"
#include "game/AppInfo.h"
#include "game/LuaGameModule.h"
#include "game/WeChat.h"
#include "game/ZelFileUtils.h"
#include "game/morvik_sdk.h"
#include "host/AccountKitStandIn.h"
#include "host/AlertView.h"
#include "host/SharingService.h"
#include "tests/luascene/luascene_support.h"
#include "tests/support/TestSupport.h"

using host::AccountKitStandIn;
using host::SharingService;

namespace {

class AccountKitTest : public luascene::SceneTest
{
  protected:
    void SetUp() override
    {
        // The base SetUp runs first so that L exists before the game module is registered in it.
        SceneTest::SetUp();
        registerGameLuaModule(L);
        AccountKitStandIn::uninstall();
        AccountKitStandIn::install();
        // The state is reset before registration, so no user from an earlier test remains when
        // LuaOC calls into morvik_sdk.
        morvik_sdk::reset();
        morvik_sdk::registerClass();
        // This defines the Lua helpers sdk(name), which returns a string, and call(name), which
        // returns nothing; run gives "" when the chunk succeeds.
        ASSERT_EQ(
            run("function sdk(name) return LuaOC:LuaOCCallFunctionNoParameter_returnString('morvik_sdk', name) end\n"
                "function call(name) LuaOC:LuaOCCallFunctionNoParameter_returnNull('morvik_sdk', name) end"),
            "");
    }
    void TearDown() override
    {
        AccountKitStandIn::uninstall();
        SceneTest::TearDown();
    }
};

TEST_F(AccountKitTest, InitStartsTheKitsInOrder)
{
    ASSERT_EQ(run("call('sdk_init')"), "");
    EXPECT_TRUE(AccountKitStandIn::started());
    const std::vector<std::string> expected = {
        "DUVedoroza JQ_initWithLocation:productedId:unionId:uionSId:gameCode:debug:appId:appKey:initCompleteBlock:",
        "ZAVAZ changeLogOption: 1",
        "DUVedoroza registPushNotifyType",
        "DUVedoroza appVersionUpdateWithVersionNumber:",
        "DUVedoroza JQ_setJQDelegate:",
    };
    // The recorded calls must match this list exactly, in order.
    EXPECT_EQ(AccountKitStandIn::calls(), expected);
    // The int result reaches eval as the text "1".
    EXPECT_EQ(eval("LuaOC:LuaOCCallFunctionNoParameter_returnInt('morvik_sdk', 'sdk_isHaveGameCenter')"), "1");
}

TEST_F(AccountKitTest, LoginKeepsTheUserUntilTheKitReportsALogout)
{
    ASSERT_EQ(run("call('sdk_init')"), "");
    EXPECT_EQ(eval("sdk('sdk_getUID')"), "") << "nil before a login";
    // The fields are success, user id, token and failure reason, as the failed-login test shows.
    AccountKitStandIn::setNextLogin({true, "42", "token-42", ""});
    ASSERT_EQ(run("call('sdk_login')"), "");
    EXPECT_EQ(eval("sdk('sdk_getUID') .. '/' .. sdk('sdk_sessionId')"), "42/token-42");
    EXPECT_EQ(AccountKitStandIn::toasts().back(), "登录成功");

    // The second listener replaces the first, whose function is released.
    ASSERT_EQ(run("first, second = 0, 0\n"
                  "LuaOC:RegisterListener('morvik_sdk', 'addLogOutListener:', function() first = first + 1 end)\n"
                  "LuaOC:RegisterListener('morvik_sdk', 'addLogOutListener:', function(...)\n"
                  "  second = second + 1; count = select('#', ...) end)"),
              "");
    ASSERT_EQ(run("call('sdk_logout')"), "");
    // "0,1,0" means the first listener never fired, and the second fired once with no arguments.
    EXPECT_EQ(eval("first .. ',' .. second .. ',' .. count"), "0,1,0");
    // After the logout both values are empty, leaving only the separator.
    EXPECT_EQ(eval("sdk('sdk_getUID') .. '/' .. sdk('sdk_sessionId')"), "/");
    EXPECT_EQ(AccountKitStandIn::toasts().back(), "退出账号 成功");

    // A logout from the kit's own screens clears the user the same way.
    ASSERT_EQ(run("call('sdk_login')"), "");
    // A logout reported by the kit reaches the same listener, so second goes to 2 and the user id
    // is cleared.
    AccountKitStandIn::reportLogout();
    EXPECT_EQ(eval("second .. ':' .. sdk('sdk_getUID')"), "2:");
}

TEST_F(AccountKitTest, FailedLoginToastsTheReasonAndKeepsNoUser)
{
    AccountKitStandIn::setNextLogin({false, "", "", "network down"});
    ASSERT_EQ(run("call('sdk_login')"), "");
    EXPECT_EQ(eval("sdk('sdk_getUID')"), "");
    // The toast ends with the failure reason passed to setNextLogin.
    EXPECT_EQ(AccountKitStandIn::toasts().back(), "登录失败 : 原因=network down");
}

TEST_F(AccountKitTest, ServerIdAndUserCentreReachTheKit)
{
    // A selector ending in a colon takes its arguments as a CCArray of LuaParameter strings.
    ASSERT_EQ(run("local a = CCArray:create() a:addObject(LuaParameter:createString('12'))"
                  "LuaOC:LuaOCCallFunction_returnNull('morvik_sdk', 'sdk_setServerId:', a)"
                  "call('sdk_gameCenter')"),
              "");
    EXPECT_EQ(AccountKitStandIn::serverId(), "12");
    EXPECT_EQ(AccountKitStandIn::calls().back(), "DUVedoroza enterUserCenter");
}

// The demo's account scene: its state line follows a login the kit completes after the scene
// asked for it (the scene learns of it only by reading the user id).
TEST_F(AccountKitTest, DemoAccountSceneStateLineFollowsALoginThatCompletesLater)
{
    // The demo resource folder becomes a search path before the scene script is required.
    engine::CCFileUtils::sharedFileUtils()->addSearchPath(DEMO_RESOURCES);
    // The director may still hold a scene from an earlier test, so it is replaced rather than
    // started again.
    ASSERT_EQ(
        run("account = require('lua.demo.account_scene')\n"
            "scene = account.create()\n"
            "local director = CCDirector:sharedDirector()\n"
            "if director:getRunningScene() then director:replaceScene(scene) else director:runWithScene(scene) end\n"
            "function stateLine() return tolua.cast(scene:getChildByTag(account.TAG.state), 'CCLabelTTF'):getString() "
            "end"),
        "");
    // One drawn frame lets the scene show its first state line.
    luascene::drawFrame();
    EXPECT_EQ(eval("stateLine()"), "Not logged in");
    AccountKitStandIn::setNextLogin({true, "42", "token-42", ""});
    ASSERT_EQ(run("call('sdk_login')"), "") << "the kit's login completing outside the scene's button";
    engine::CCScheduler* scheduler = engine::CCDirector::sharedDirector()->getScheduler();
    // The scheduler is advanced by 0.3 s so the scene's scheduled work runs before the line is
    // read.
    scheduler->update(0.3f);
    EXPECT_EQ(eval("stateLine()"), "Logged in as 42");
    ASSERT_EQ(run("call('sdk_logout')"), "");
    scheduler->update(0.3f);
    EXPECT_EQ(eval("stateLine()"), "Not logged in");
}

class SharingTest : public luascene::SceneTest
{
  protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        registerGameLuaModule(L);
        SharingService::reset();
        host::clearShownAlerts();
        WeChat::registerClass();
        // ENGINE_USER_ROOT points at a fresh temporary folder for this test and is unset in
        // TearDown.
        setenv("ENGINE_USER_ROOT", testsupport::makeTempDir("sharing").c_str(), 1);
        // share() packs every extra string into a CCArray. init_wechat runs once per test, after
        // the reset above.
        ASSERT_EQ(run("function share(name, ...)\n"
                      "  local a = CCArray:create()\n"
                      "  for _, text in ipairs({...}) do a:addObject(LuaParameter:createString(text)) end\n"
                      "  LuaOC:LuaOCCallFunction_returnNull('WeChat', name, a)\n"
                      "end\n"
                      "LuaOC:LuaOCCallFunctionNoParameter_returnNull('WeChat', 'init_wechat')"),
                  "");
    }
    void TearDown() override
    {
        unsetenv("ENGINE_USER_ROOT");
        SharingService::reset();
        SceneTest::TearDown();
    }
};

TEST_F(SharingTest, ImageShareWithoutWeChatShowsTheAlertOnly)
{
    // WeChat counts as not installed after the reset, so nothing is shared and only the alert is
    // shown.
    ASSERT_EQ(run("LuaOC:LuaOCCallFunctionNoParameter_returnNull('WeChat', 'share_wechat_image')"), "");
    EXPECT_TRUE(SharingService::sharedContents().empty());
    const auto alerts = host::shownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "提示");
    EXPECT_EQ(alerts[0].message, "主人，您还没有安装微信哦");
    EXPECT_EQ(alerts[0].button, "确定");
}

TEST_F(SharingTest, ImageShareSavesTheScreenInTheUpdateFolder)
{
    SharingService::setWeChatInstalled(true);
    ASSERT_EQ(
        run("local scene = CCScene:create()"
            "scene:addChild(CCLayerColor:create(ccc4(200, 40, 40, 255)))"
            "local director = CCDirector:sharedDirector()"
            "if director:getRunningScene() then director:replaceScene(scene) else director:runWithScene(scene) end"),
        "");
    // Two frames are drawn so the red layer is on screen before it is captured.
    luascene::drawFrame();
    luascene::drawFrame();
    const std::string expected = ZelFileUtils::getSDPath() + "resPic.jpg";
    for (int share = 0; share < 2; ++share)
        ASSERT_EQ(run("LuaOC:LuaOCCallFunctionNoParameter_returnNull('WeChat', 'share_wechat_image')"), "");
    const auto shared = SharingService::sharedContents();
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0].mediaType, host::kShareMediaImage);
    EXPECT_EQ(shared[0].imagePath, expected);
    EXPECT_EQ(shared[1].imagePath, expected) << "every image share overwrites the one file";

    engine::CCImage image;
    ASSERT_TRUE(image.initWithImageFile(expected.c_str()));
    const unsigned char* pixels = image.getData();
    ASSERT_NE(pixels, nullptr);
    const int channels = image.hasAlpha() ? 4 : 3;
    // The offset of the middle pixel is (height / 2 * width + width / 2) * channels; for a 100x80
    // image with 3 channels that is (40 * 100 + 50) * 3 = 12150. JPEG is lossy, hence the
    // tolerance of 12.
    const unsigned char* middle = pixels + (image.getHeight() / 2 * image.getWidth() + image.getWidth() / 2) * channels;
    EXPECT_NEAR(middle[0], 200, 12);
    EXPECT_NEAR(middle[1], 40, 12);
}

TEST_F(SharingTest, TextAndNewsGoToTheShareSheet)
{
    ASSERT_EQ(run("share('share_wechat_text:', 'hello')"), "");
    const std::string bundle = testsupport::makeTempDir("sharing-bundle");
    // The old bundle root is saved so it can be put back for later tests.
    const std::string oldBundle = engine::CCFileUtils::getBundleRoot();
    engine::CCFileUtils::setBundleRoot(bundle);
    // An empty icon.png is enough: 'icon' resolves to it, while '../icon' leaves the bundle and
    // gives no image path.
    std::ofstream(bundle + "/icon.png").close();
    ASSERT_EQ(run("share('share_wechat_news:', 'T', 'L', 'icon')"
                  "share('share_wechat_news:', 'T2', 'L2', '../icon')"),
              "");
    // The root is restored before the assertions, so a failing ASSERT cannot return early and
    // leave it changed.
    engine::CCFileUtils::setBundleRoot(oldBundle);

    const auto shared = SharingService::sharedContents();
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared[0].mediaType, host::kShareMediaText);
    EXPECT_EQ(shared[0].content, "hello");
    EXPECT_EQ(shared[1].mediaType, host::kShareMediaNews);
    EXPECT_EQ(shared[1].title, "T");
    EXPECT_EQ(shared[1].url, "L");
    EXPECT_EQ(shared[1].imagePath, bundle + "/icon.png");
    EXPECT_EQ(shared[2].imagePath, "") << "a picture name leaving the bundle is not read";
}

TEST_F(SharingTest, RegistrationUsesTheApplicationSettings)
{
    EXPECT_FALSE(SharingService::isRegistered()) << "no settings file: no key";
    const std::string bundle = testsupport::makeTempDir("sharing-settings");
    const std::string oldBundle = engine::CCFileUtils::getBundleRoot();
    // The temporary stream writes the settings file and closes at the end of the statement, before
    // anything reads it.
    std::ofstream(bundle + "/AppInfo.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>wechatAppKey</key><string>k</string><key>wechatAppId</key><string>id</string></dict></plist>\n";
    engine::CCFileUtils::setBundleRoot(bundle);
    // Cached file entries are purged and AppInfo reloaded so the settings come from the new
    // bundle; the same pair after the restore keeps these settings out of later tests.
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    AppInfo::reload();
    // init_wechat is called again so registration now reads the key from these settings.
    ASSERT_EQ(run("LuaOC:LuaOCCallFunctionNoParameter_returnNull('WeChat', 'init_wechat')"), "");
    engine::CCFileUtils::setBundleRoot(oldBundle);
    engine::CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    AppInfo::reload();
    EXPECT_TRUE(SharingService::isRegistered());
    EXPECT_TRUE(SharingService::isWeChatConnected());
}

} // namespace
