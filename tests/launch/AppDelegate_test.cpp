// The game's launch: design resolution and rich-text scale per screen, the update folder in
// front of the resource and script search, and the main script (the update folder's copy
// first; failures reported, the client kept running, then exiting with status 1, or at once on
// Escape). Each launch runs in a process of its own: the launch prepares process-wide state once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <sndfile.h>

#include "app/AppDelegate.h"
#include "audio/SimpleAudioEngine.h"
#include "engine/base/CCArray.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScriptSupport.h"
#include "game/PageText.h"
#include "host/AudioPlayer.h"
#include "host/DeviceInfo.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "scripting/lua/CCLuaEngine.h"
#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void makeDirs(const std::string& path)
{
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

// A bundle folder with the given main script.
std::string bundleWithMain(const std::string& script)
{
    const std::string bundle = testsupport::makeTempDir("bundle");
    makeDirs(bundle + "/lua");
    writeFile(bundle + "/lua/main.lua", script);
    return bundle;
}

std::string luaString(lua_State* L, const char* global)
{
    lua_getglobal(L, global);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
}

// A w x h offscreen surface made the GL view's, as the shell does before the launch; the
// child ends at once without one.
std::unique_ptr<host::GLSurface> attachSurface(int w, int h)
{
    std::string error;
    std::unique_ptr<host::GLSurface> surface = host::GLSurface::create(w, h, &error);
    if (!surface) {
        std::fprintf(stderr, "no surface: %s\n", error.c_str());
        std::_Exit(1);
    }
    CCEGLView::sharedOpenGLView()->setSurface(surface.get());
    return surface;
}

// Launches on a w x h screen and prints what the launch set up to stderr.
void launchAndDescribe(int w, int h)
{
    const std::string root = testsupport::makeTempDir("launch");
    setenv("ENGINE_USER_ROOT", root.c_str(), 1);
    const std::string bundle = bundleWithMain("launched = 'yes'\n");
    writeFile(bundle + "/AppInfo.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>bundleDisplayName</key><string>Star Expedition</string></dict></plist>\n");
    CCFileUtils::setBundleRoot(bundle);
    const std::unique_ptr<host::GLSurface> surface = attachSurface(w, h);
    AppDelegate application;
    if (!application.onLaunchFinished())
        std::_Exit(1);

    CCDirector* director = CCDirector::sharedDirector();
    const CCSize win = director->getWinSize();
    lua_State* L = CCLuaEngine::currentLuaEngine()->luaStack()->luaState();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const std::string packagePath = lua_tostring(L, -1);
    lua_pop(L, 2);
    const std::string updateFolder = root + "/Documents/QRB/1.2.0/";
    const std::string firstSearchPath = CCFileUtils::sharedFileUtils()->searchPaths().front();
    std::fprintf(stderr, "design %.2fx%.2f scale %.3f interval %.3f stats %d\n", win.width, win.height,
                 PageText::getScaleFactor(), director->getAnimationInterval(), director->isDisplayStats());
    std::fprintf(stderr, "window title %s\n", SDL_GetWindowTitle(surface->window()));
    std::fprintf(stderr, "update folder first %d, last on the module path %d, main ran %s, screen kept on %d\n",
                 firstSearchPath == updateFolder,
                 packagePath.size() > updateFolder.size() &&
                     packagePath.compare(packagePath.size() - updateFolder.size() - 6, std::string::npos,
                                         updateFolder + "/?.lua") == 0,
                 luaString(L, "launched").c_str(), host::DeviceInfo::isIdleTimerDisabled());
    std::fflush(stderr);
    std::_Exit(0);
}

// One second of a looping tone, for music.
std::string writeMusic(const std::string& dir)
{
    const std::string path = dir + "/music.wav";
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> samples(22050, 1000);
    sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return path;
}

// Launches with a main script that counts its "ALL_PUSH" calls, starts music, then goes to
// the background twice and back once; prints the count and whether the music played.
void cycleAndDescribe()
{
    const std::string root = testsupport::makeTempDir("cycle");
    setenv("ENGINE_USER_ROOT", root.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    CCFileUtils::setBundleRoot(bundleWithMain("pushes = 0\nfunction ALL_PUSH() pushes = pushes + 1 end\n"));
    const std::unique_ptr<host::GLSurface> surface = attachSurface(640, 960);
    {
        AppDelegate application;
        application.onLaunchFinished();
        audio::SimpleAudioEngine* sound = audio::SimpleAudioEngine::sharedEngine();
        sound->playBackgroundMusic(writeMusic(root).c_str(), true);
        const bool before = sound->isBackgroundMusicPlaying();
        application.onEnterBackground();
        const bool background = sound->isBackgroundMusicPlaying();
        application.onEnterForeground();
        const bool foreground = sound->isBackgroundMusicPlaying();
        application.onEnterBackground();
        std::fprintf(stderr, "music %d, in the background %d, back %d\n", before, background, foreground);
        lua_State* L = CCLuaEngine::currentLuaEngine()->luaStack()->luaState();
        lua_getglobal(L, "pushes");
        std::fprintf(stderr, "pushes %d\n", static_cast<int>(lua_tointeger(L, -1)));
        lua_pop(L, 1);
    }
    std::fprintf(stderr, "script engine after the application: %s, audio output %s\n",
                 CCScriptEngineHolder::sharedInstance()->getScriptEngine() ? "installed" : "none",
                 host::AudioPlayer::outputDevice() ? "open" : "closed");
    std::fflush(stderr);
    std::_Exit(0);
}

// The texts of the labels of the running scene, one a line.
std::string runningSceneTexts()
{
    std::string texts;
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    CCArray* children = scene ? scene->getChildren() : nullptr;
    for (unsigned i = 0; children && i < children->count(); ++i)
        if (auto* label = dynamic_cast<CCLabelTTF*>(children->objectAtIndex(i)))
            texts += std::string(label->getString()) + "\n";
    return texts;
}

// Launches with `script` as the main script, then presses Escape as the keyboard does, through
// the run loop's events; prints whether the screen shown said that Escape closes it and whether
// the press ended the loop.
void launchAndPressEscape(const std::string& script)
{
    setenv("ENGINE_USER_ROOT", testsupport::makeTempDir("escape").c_str(), 1);
    CCFileUtils::setBundleRoot(bundleWithMain(script));
    const std::unique_ptr<host::GLSurface> surface = attachSurface(640, 960);
    AppDelegate application;
    application.onLaunchFinished();
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&press);
    CCDirector::sharedDirector()->mainLoop(); // shows the page, if any
    const bool told = runningSceneTexts().find("Press Escape to close") != std::string::npos;
    host::RunLoop& loop = host::RunLoop::main();
    loop.runOnce();
    std::fprintf(stderr, "escape told %d, ended the run %d\n", told, loop.hasQuit());
    std::fflush(stderr);
    std::_Exit(0);
}

class AppLaunchTest : public testing::Test
{
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AppLaunchTest, DesignSizeHasTheScreensProportionsAtWidth640)
{
    const struct
    {
        int w, h;
        const char* expected;
    } cases[] = {
        {640, 960, "design 640\\.00x960\\.00 scale 1\\.000 interval 0\\.025 stats 0"},
        {640, 1136, "design 640\\.00x1136\\.00 scale 1\\.000"},
        {768, 1024, "design 640\\.00x853\\.33 scale 1\\.200"},
        {1536, 2048, "design 640\\.00x853\\.33 scale 2\\.400"},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(launchAndDescribe(c.w, c.h), testing::ExitedWithCode(0), c.expected) << c.w << "x" << c.h;
}

TEST_F(AppLaunchTest, WindowIsTitledWithTheGamesDisplayName)
{
    EXPECT_EXIT(launchAndDescribe(640, 960), testing::ExitedWithCode(0), "window title Star Expedition\n");
}

TEST_F(AppLaunchTest, UpdateFolderLeadsTheSearchAndTheMainScriptRuns)
{
    EXPECT_EXIT(launchAndDescribe(640, 960), testing::ExitedWithCode(0),
                "update folder first 1, last on the module path 1, main ran yes, screen kept on 1");
}

TEST_F(AppLaunchTest, BackgroundPausesTheMusicAndTellsTheScriptsAndTheEndPurgesTheServices)
{
    EXPECT_EXIT(cycleAndDescribe(), testing::ExitedWithCode(0),
                "music 1, in the background 0, back 1\npushes 2\nscript engine after the application: none, "
                "audio output closed");
}

// Escape closes the failed main script's page, which says so, and so the client; a game that
// runs keeps the key for itself.
TEST_F(AppLaunchTest, EscapeClosesTheClientOnlyFromTheFailedScriptsPage)
{
    EXPECT_EXIT(launchAndPressEscape("error('boom')\n"), testing::ExitedWithCode(0),
                "escape told 1, ended the run 1\n");
    EXPECT_EXIT(launchAndPressEscape("-- runs to its end\n"), testing::ExitedWithCode(0),
                "escape told 0, ended the run 0\n");
}

// ---- the client as a process ----

using testsupport::ClientRun;

// Runs the client for 5 frames on `bundle` with `userRoot` as its user folder; scripts find
// `marker` in LAUNCH_MARKER.
ClientRun runClient(const std::string& userRoot, const std::string& bundle, const std::string& marker)
{
    return testsupport::runClient(CLIENT_PATH, "ENGINE_USER_ROOT='" + userRoot + "' LAUNCH_MARKER='" + marker + "'",
                                  "--headless --frames 5 --resources '" + bundle + "'");
}

const char kWriteMarker[] = "local function mark(text) local f = io.open(os.getenv('LAUNCH_MARKER'), 'w') "
                            "f:write(text) f:close() end\n";

TEST(ClientLaunch, MainScriptOfTheUpdateFolderRunsInsteadOfTheBundledOne)
{
    const std::string root = testsupport::makeTempDir("root");
    const std::string marker = root + "/marker";
    const std::string bundle = bundleWithMain(std::string(kWriteMarker) + "mark('bundle')\n");
    makeDirs(root + "/Documents/QRB/1.2.0/lua");
    writeFile(root + "/Documents/QRB/1.2.0/lua/main.lua", std::string(kWriteMarker) + "mark('update')\n");

    const ClientRun run = runClient(root, bundle, marker);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readFile(marker), "update");

    std::remove((root + "/Documents/QRB/1.2.0/lua/main.lua").c_str());
    const ClientRun second = runClient(root, bundle, marker);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(readFile(marker), "bundle");
    EXPECT_EQ(second.output.find("create file OK"), std::string::npos) << "the folder exists from the first run";
}

TEST(ClientLaunch, FailingMainScriptIsReportedAndTheRunEndsWithStatus1)
{
    const struct
    {
        const char* script;
        const char* marked; // what the script's traceback received, or "" for none
        const char* logged; // a line the client logged, or "" for none
    } cases[] = {
        {"__G__TRACKBACK__ = function(message) mark('traceback: ' .. message) end\n"
         "local missing = nil\nmissing.field = 1\n",
         "main.lua:4: attempt to index local 'missing'", ""},
        {"error('boom')\n", "", "[LUA ERROR]"},
        {"this is not lua\n", "", "[LUA ERROR] "},
    };
    // The client still runs its frames (a window stays up), and then reports the failure.
    for (const auto& c : cases) {
        const std::string root = testsupport::makeTempDir("root");
        const std::string marker = root + "/marker";
        const ClientRun run = runClient(root, bundleWithMain(std::string(kWriteMarker) + c.script), marker);
        EXPECT_EQ(run.exitCode, 1) << c.script << run.output;
        const std::string marked = readFile(marker);
        if (*c.marked) {
            EXPECT_NE(marked.find(c.marked), std::string::npos) << c.script << marked;
        } else {
            EXPECT_EQ(marked, "");
        }
        if (*c.logged) {
            EXPECT_NE(run.err.find(c.logged), std::string::npos) << c.script << run.output;
            EXPECT_EQ(run.out.find(c.logged), std::string::npos) << c.script << "errors stay off standard output";
        }
    }
}

TEST(ClientLaunch, MissingMainScriptIsLoggedAndTheRunEndsWithStatus1)
{
    const std::string root = testsupport::makeTempDir("root");
    const std::string bundle = testsupport::makeTempDir("bundle");
    const ClientRun run = runClient(root, bundle, "");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.err.find("cannot read the main script"), std::string::npos) << run.output;
}

TEST(ClientLaunch, MissingMainScriptSaysWhereItWasLookedForAndHintsAtATopLevelOne)
{
    const std::string root = testsupport::makeTempDir("root");
    const std::string bundle = testsupport::makeTempDir("bundle");
    const ClientRun empty = runClient(root, bundle, "");
    EXPECT_EQ(empty.exitCode, 1) << empty.output;
    EXPECT_NE(empty.output.find("no lua/main.lua in the game folder " + bundle + " nor in the update folder " + root),
              std::string::npos)
        << empty.output;
    EXPECT_EQ(empty.output.find("is not the entry"), std::string::npos) << empty.output;

    writeFile(bundle + "/main.lua", "-- misplaced\n");
    const ClientRun topLevel = runClient(root, bundle, "");
    EXPECT_EQ(topLevel.exitCode, 1) << topLevel.output;
    EXPECT_NE(topLevel.output.find(bundle + "/main.lua is not the entry: move it to " + bundle + "/lua/main.lua"),
              std::string::npos)
        << topLevel.output;
}

// The window shows a failed main script's error and traceback: a dark red page with light text
// where the traceback is, whether or not the script reports errors itself.
TEST(ClientLaunch, FailingMainScriptLeavesItsErrorOnScreen)
{
    const struct
    {
        const char* script;
        int exitCode;
    } cases[] = {
        {"local function inner() error('boom') end\ninner()\n", 1},
        {"__G__TRACKBACK__ = function() end\nerror('boom')\n", 1},
        {"this is not lua\n", 1},
        {"-- runs to its end\n", 0},
    };
    for (const auto& c : cases) {
        const std::string root = testsupport::makeTempDir("root");
        const std::string shot = root + "/shot.png";
        const ClientRun run = testsupport::runClient(CLIENT_PATH, "ENGINE_USER_ROOT='" + root + "'",
                                                     "--headless --frames 5 --resources '" + bundleWithMain(c.script) +
                                                         "' --screenshot '" + shot + "'");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.script << run.output;
        testsupport::Screenshot picture;
        ASSERT_TRUE(testsupport::readScreenshot(shot, &picture)) << c.script;
        const std::vector<uint8_t> page = picture.pixel(picture.width - 4, picture.height - 4);
        const bool red = page[0] == 90 && page[1] == 16 && page[2] == 16;
        int light = 0; // the error's text below the heading
        for (int y = 70; y < 240; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::vector<uint8_t> p = picture.pixel(x, y);
                light += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        if (c.exitCode == 1) {
            EXPECT_TRUE(red) << c.script;
            EXPECT_GT(light, 300) << c.script;
        } else {
            EXPECT_FALSE(red) << c.script;
            EXPECT_EQ(light, 0) << c.script;
        }
    }
}

TEST(ClientLaunch, RunTimeErrorWithoutTracebackIsLoggedWithItsStack)
{
    const std::string root = testsupport::makeTempDir("root");
    const ClientRun run = runClient(root, bundleWithMain("local function inner() error('boom') end\ninner()\n"), "");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.err.find("main.lua:1: boom"), std::string::npos) << run.output;
    EXPECT_NE(run.err.find("stack traceback"), std::string::npos) << run.output;
}

} // namespace
