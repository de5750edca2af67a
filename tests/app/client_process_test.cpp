// The client executable run as a process, headless: clean exit after N frames with a
// screenshot of the director's clear colour, an opaque screenshot while a transition runs,
// device sizes, and its errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::ClientRun;
using testsupport::Screenshot;

// Runs the client with extra environment assignments and arguments (no shell metacharacters).
ClientRun runClient(const std::string& env, const std::string& args)
{
    return testsupport::runClient(CLIENT_PATH, env, args);
}

TEST(ClientProcess, HeadlessRunExitsCleanlyWithTheClearColourOnScreen)
{
    // A main script that shows nothing, so nothing but the clear colour is drawn.
    const std::string bundle = testsupport::makeGameFolder("bundle", "-- no scene\n");
    const std::string shot = testsupport::makeTempDir("client") + "/shot.png";
    const ClientRun run = runClient("", "--headless --frames 5 --resources " + bundle + " --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    Screenshot png;
    ASSERT_TRUE(testsupport::readScreenshot(shot, &png));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 1136);
    const std::vector<uint8_t> black = {0, 0, 0, 255}; // opaque: cleared by the director
    for (const auto& xy : {std::make_pair(0, 0), std::make_pair(320, 568), std::make_pair(639, 1135)})
        EXPECT_EQ(png.pixel(xy.first, xy.second), black) << xy.first << "," << xy.second;
    std::remove(shot.c_str());
}

// A screenshot taken while a transition runs: the transition leaves alpha below 255 in the
// surface (191 halfway through a cross-fade or a fade between two opaque scenes), which the
// screen does not show and image viewers would show washed out. Every pixel is written
// opaque, in the colours the screen shows: red going to blue, or red going to black.
TEST(ClientProcess, ScreenshotDuringATransitionIsOpaque)
{
    const struct
    {
        const char* transition;
        int frames; // the screenshot's frame: the transition is asked for on the first and lasts a second
        bool blueComesIn;
    } cases[] = {
        {"CCTransitionCrossFade", 22, true}, // halfway
        {"CCTransitionFade", 13, false},     // halfway into its fade out to black
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transition);
        const std::string script = std::string(R"lua(
local director = CCDirector:sharedDirector()
local function coloured(r, g, b)
  local scene = CCScene:create()
  scene:addChild(CCLayerColor:create(ccc4(r, g, b, 255)))
  return scene
end
director:runWithScene(coloured(255, 0, 0))
local frames = 0
director:getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 1 then director:replaceScene()lua") +
                                   c.transition +
                                   R"lua(:create(1, coloured(0, 0, 255))) end
end, 0, false)
)lua";
        const std::string bundle = testsupport::makeGameFolder("fading", script);
        const std::string shot = testsupport::makeTempDir("fading") + "/shot.png";
        const ClientRun run = runClient("", "--headless --frames " + std::to_string(c.frames) + " --resources " +
                                                bundle + " --screenshot " + shot);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.err, "");

        Screenshot png;
        ASSERT_TRUE(testsupport::readScreenshot(shot, &png));
        ASSERT_EQ(png.width, 640);
        ASSERT_EQ(png.height, 1136);
        // One colour everywhere, halfway between red and blue (or black), and opaque.
        const std::vector<uint8_t> middle = png.pixel(320, 568);
        const int red = middle[0], green = middle[1], blue = middle[2];
        EXPECT_EQ(middle[3], 255) << red << " " << green << " " << blue << " " << int(middle[3]);
        EXPECT_EQ(green, 0);
        EXPECT_GE(red, 96) << "about halfway: red still shows";
        EXPECT_LE(red, 160) << "about halfway: red is fading";
        if (c.blueComesIn)
            EXPECT_NEAR(red + blue, 255, 2) << "red over blue, in proportion: " << red << " " << blue;
        else
            EXPECT_EQ(blue, 0) << "red over black";
        size_t other = 0;
        for (int y = 0; y < png.height; ++y)
            for (int x = 0; x < png.width; ++x)
                other += png.pixel(x, y) != middle;
        EXPECT_EQ(other, 0u) << "pixels of another colour or alpha";
        std::remove(shot.c_str());
    }
}

TEST(ClientProcess, DeviceProfileSetsTheScreenSize)
{
    const std::string shot = testsupport::makeTempDir("client") + "/pad.png";
    const ClientRun run = runClient("", "--headless --device ipad --lang zh-Hans --frames 2 --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Screenshot png;
    ASSERT_TRUE(testsupport::readScreenshot(shot, &png));
    EXPECT_EQ(png.width, 1536);
    EXPECT_EQ(png.height, 2048);
    std::remove(shot.c_str());
}

TEST(ClientProcess, BadCommandLinesAreRejectedWithAMessage)
{
    const struct
    {
        const char* args;
        const char* message;
    } cases[] = {{"--frames -3", "--frames needs a whole number"},
                 {"--frames", "--frames needs a value"},
                 {"--bogus", "unknown option '--bogus'"},
                 {"--headless --frames 1 --device toaster", "unknown device 'toaster'"},
                 {"--headless --frames 1 --lang xx", "unknown language 'xx'; known: zh en"},
                 {"--headless --frames 1 --resources /nonexistent/game", "no game folder at /nonexistent/game"},
                 {"--headless --frames 1 --resources /dev/null", "/dev/null is not a folder"}};
    for (const auto& c : cases) {
        const ClientRun run = runClient("", c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
    }
}

TEST(ClientProcess, HelpListsEveryOptionOnALineOfItsOwn)
{
    for (const char* flag : {"--help", "-h"}) {
        const ClientRun run = runClient("", flag);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        for (const char* line : {"\n  --resources DIR ", "\n  --headless ", "\n  --frames N ", "\n  --screenshot FILE ",
                                 "\n  --device NAME ", "\n  --lang CODE ", "\n  --realtime ", "\n  --help, -h "})
            EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
        EXPECT_NE(run.output.find("handlers run N-1 times"), std::string::npos) << run.output;
        for (const char* device : {"iphone 640x1136", "iphone4 640x960", "ipad 1536x2048"})
            EXPECT_NE(run.output.find(device), std::string::npos) << device;
        EXPECT_EQ(run.output.find("Engine:"), std::string::npos) << "nothing starts";
    }
}

// The README's minimal main.lua, as a reader would copy it, with any PNG as its star.
TEST(ClientProcess, ReadmeExampleShowsASpriteAndALabel)
{
    std::ifstream readme(std::string(SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << readme.rdbuf();
    const std::string all = text.str();
    const size_t start = all.find("```lua\n");
    ASSERT_NE(start, std::string::npos);
    const size_t end = all.find("```", start + 7);
    ASSERT_NE(end, std::string::npos);

    const std::string bundle = testsupport::makeTempDir("readme");
    std::filesystem::create_directories(bundle + "/lua");
    std::filesystem::copy_file(std::string(SOURCE_DIR) + "/app/resources/images/digits.png", bundle + "/star.png");
    std::ofstream(bundle + "/lua/main.lua") << all.substr(start + 7, end - start - 7);
    const std::string shot = bundle + "/shot.png";
    const ClientRun run = runClient("", "--headless --frames 3 --resources " + bundle + " --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("my game: started"), std::string::npos) << run.output;
    Screenshot png;
    ASSERT_TRUE(testsupport::readScreenshot(shot, &png));
    // Light pixels in the sprite's band around the middle and in the label's band below it.
    auto lightIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < png.width; ++x)
                count += png.pixel(x, y)[0] > 200;
        return count;
    };
    EXPECT_GT(lightIn(540, 600), 50) << "sprite";
    EXPECT_GT(lightIn(650, 730), 200) << "label";
}

TEST(ClientProcess, MissingGLES2IsAClearErrorNotACrash)
{
    // Mesa without its drivers can make no context at all.
    const ClientRun run = runClient("LIBGL_DRIVERS_PATH=/nonexistent", "--headless --frames 2");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("OpenGL ES 2.0 is required"), std::string::npos) << run.output;
}

TEST(ClientProcess, UnwritableScreenshotFails)
{
    const ClientRun run = runClient("", "--headless --frames 1 --screenshot /nonexistent/dir/shot.png");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write screenshot"), std::string::npos) << run.output;
}

} // namespace
