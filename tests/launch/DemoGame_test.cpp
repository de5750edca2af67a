// The shipped demo game run headless by the client: a clean exit after 120 frames and a
// screenshot that shows the gradient, the sheet sprites, the outlined title and the centred score; the menu played by a
// script in the update folder (actions run, the scene switches); the server status line's
// states against a listening and a closed loopback port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/launch/DemoClient.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::Screenshot;

using demotest::ClientRun;
using demotest::expectCleanRun;
using demotest::runClient;

TEST(DemoGame, HeadlessRunShowsTheTitleScene)
{
    const ClientRun run = runClient(testsupport::makeTempDir("demo"));
    expectCleanRun(run);
    // The configured server's state: nothing listens there, so the first state seen is
    // "connecting..." or, when the refusal comes back before the first frame, "unreachable".
    EXPECT_TRUE(run.output.find("demo: Server 127.0.0.1:47000: connecting...") != std::string::npos ||
                run.output.find("demo: Server 127.0.0.1:47000: unreachable") != std::string::npos)
        << run.output;

    Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 1136);

    // The gradient: no black corners, darker blue at the top than at the bottom.
    for (const auto& xy : {std::make_pair(2, 2), std::make_pair(637, 2), std::make_pair(2, 1133)}) {
        const std::vector<uint8_t> p = picture.pixel(xy.first, xy.second);
        EXPECT_GT(p[0] + p[1] + p[2], 40) << xy.first << "," << xy.second;
    }
    EXPECT_GT(picture.pixel(2, 1133)[0], picture.pixel(2, 2)[0]);

    // The sprites from the sheet, in a row across the middle: the star's and the coin's gold.
    for (const auto& xy : {std::make_pair(256, 568), std::make_pair(512, 594)}) {
        const std::vector<uint8_t> p = picture.pixel(xy.first, xy.second);
        EXPECT_TRUE(p[0] > 200 && p[1] > 120 && p[2] < 100) << "sprite at " << xy.first << "," << xy.second;
    }

    // The title: warm yellow glyph pixels in the band the title occupies, none above it.
    auto yellowIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const std::vector<uint8_t> p = picture.pixel(x, y);
                count += p[0] > 200 && p[1] > 170 && p[2] < 150;
            }
        }
        return count;
    };
    EXPECT_GT(yellowIn(150, 260), 400) << "title glyphs";
    EXPECT_LT(yellowIn(0, 120), 20) << "nothing yellow above the title";
    // The stroked title's dark brown outline (the sky has more blue than red).
    int outline = 0;
    for (int y = 150; y < 260; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::vector<uint8_t> p = picture.pixel(x, y);
            outline += p[0] > 60 && p[0] < 130 && p[2] < 40;
        }
    EXPECT_GT(outline, 200) << "title outline";

    // The score: the bitmap-font word and the digits in light glyph pixels, the pair centred.
    int left = picture.width, right = -1, glyphs = 0;
    for (int y = 650; y < 712; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::vector<uint8_t> p = picture.pixel(x, y);
            if (p[1] > 190 && p[2] > 200) {
                ++glyphs;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    EXPECT_GT(glyphs, 1200) << "score glyphs";
    EXPECT_GT(right - left, 150) << "the word and the digits";
    EXPECT_NEAR((left + right) / 2, picture.width / 2, 12) << "score centred";
}

// Taps Spin and Hop at once, reads a sprite's rotation and height 0.4 s later, then taps
// About and reports whether the running scene changed.
const char kMenuPlayer[] = R"(
local title = require("lua.demo.title_scene")
local TAG = title.TAG
local director = CCDirector:sharedDirector()
local scene = title.create()
director:runWithScene(scene)
local function tap(itemTag)
    tolua.cast(scene:getChildByTag(TAG.menu):getChildByTag(itemTag), "CCMenuItem"):activate()
end
local star = scene:getChildByTag(TAG.firstSprite + 1)
local restY = star:getPositionY()
tap(TAG.spin)
tap(TAG.hop)
local scheduler = director:getScheduler()
local step, entry = 0, nil
entry = scheduler:scheduleScriptFunc(function()
    step = step + 1
    if step == 1 then
        CCLuaLog(string.format("check: rotation %d height %d", star:getRotation(), star:getPositionY() - restY))
        tap(TAG.about)
    else
        CCLuaLog("check: scene switched " .. tostring(director:getRunningScene() ~= scene))
        scheduler:unscheduleScriptEntry(entry)
    end
end, 0.4, false)
)";

TEST(DemoGame, MenuItemsRunActionsAndSwitchScenes)
{
    const ClientRun run = demotest::runScript("demo-menu", kMenuPlayer);
    expectCleanRun(run);
    int rotation = 0, height = 0;
    const size_t at = run.output.find("check: rotation");
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at, "check: rotation %d height %d", &rotation, &height), 2);
    EXPECT_GT(rotation, 45) << "Spin turns the sprites";
    EXPECT_LT(rotation, 360);
    EXPECT_GT(height, 20) << "Hop lifts the sprites";
    EXPECT_NE(run.output.find("check: scene switched true"), std::string::npos) << run.output;

    // The About scene fills the screen with its flat colour.
    Screenshot picture;
    ASSERT_TRUE(testsupport::readScreenshot(run.screenshotPath(), &picture));
    for (const auto& xy : {std::make_pair(2, 2), std::make_pair(637, 1133)}) {
        const std::vector<uint8_t> p = picture.pixel(xy.first, xy.second);
        EXPECT_EQ(p[0] * 65536 + p[1] * 256 + p[2], 24 * 65536 + 40 * 256 + 48) << xy.first << "," << xy.second;
    }
}

// A loopback port that is listening (accepting into its backlog) or was just closed.
class LoopbackPort
{
  public:
    explicit LoopbackPort(bool listening)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            (listening && listen(m_fd, 4) != 0))
            return;
        m_port = ntohs(address.sin_port);
        if (!listening) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~LoopbackPort()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int port() const { return m_port; }

  private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(DemoGame, StatusLineShowsTheConnectionToTheConfiguredServer)
{
    const struct
    {
        bool listening;
        const char* state;
    } cases[] = {{true, "connected"}, {false, "unreachable"}};
    for (const auto& c : cases) {
        LoopbackPort server(c.listening);
        ASSERT_NE(server.port(), 0);
        const std::string address = "127.0.0.1:" + std::to_string(server.port());
        const ClientRun run = runClient(testsupport::makeTempDir("demo-server"), "DEMO_SERVER=" + address);
        expectCleanRun(run);
        EXPECT_NE(run.output.find("demo: Server " + address + ": " + c.state), std::string::npos) << run.output;
    }
}

} // namespace
