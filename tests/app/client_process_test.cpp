// The client executable run as a process, headless: clean exit after N frames with a
// screenshot of the director's clear colour, device sizes, and its errors.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the client with the given environment prefix and arguments (no shell metacharacters).
Outcome runClient(const std::string& env, const std::string& args)
{
    const std::string command = "env " + env + " '" CLIENT_PATH "' " + args + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        outcome.output.append(buffer, n);
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

const char kHeadlessEnv[] = "SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1";

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    std::vector<uint8_t> pixel(int x, int y) const
    {
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        return std::vector<uint8_t>(rgba.begin() + at, rgba.begin() + at + 4);
    }
};

bool readPNG(const std::string& path, Png* png)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    png->rgba.resize(PNG_IMAGE_SIZE(image));
    png->width = static_cast<int>(image.width);
    png->height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, png->rgba.data(), 0, nullptr) != 0;
}

TEST(ClientProcess, HeadlessRunExitsCleanlyWithTheClearColourOnScreen)
{
    // An empty bundle: no main script, so nothing but the clear colour is drawn.
    const std::string bundle = testsupport::makeTempDir("bundle");
    const std::string shot = testsupport::makeTempDir("client") + "/shot.png";
    const Outcome run = runClient(kHeadlessEnv, "--headless --frames 5 --resources " + bundle + " --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    Png png;
    ASSERT_TRUE(readPNG(shot, &png));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 1136);
    const std::vector<uint8_t> black = {0, 0, 0, 255};  // opaque: cleared by the director
    for (const auto& xy : {std::make_pair(0, 0), std::make_pair(320, 568), std::make_pair(639, 1135)})
        EXPECT_EQ(png.pixel(xy.first, xy.second), black) << xy.first << "," << xy.second;
    std::remove(shot.c_str());
}

TEST(ClientProcess, DeviceProfileSetsTheScreenSize)
{
    const std::string shot = testsupport::makeTempDir("client") + "/pad.png";
    const Outcome run = runClient(kHeadlessEnv, "--headless --device ipad --lang zh-Hans --frames 2 --screenshot " + shot);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Png png;
    ASSERT_TRUE(readPNG(shot, &png));
    EXPECT_EQ(png.width, 1536);
    EXPECT_EQ(png.height, 2048);
    std::remove(shot.c_str());
}

TEST(ClientProcess, BadCommandLinesAreRejectedWithAMessage)
{
    const struct {
        const char* args;
        const char* message;
    } cases[] = {{"--frames -3", "--frames needs a whole number"},
                 {"--frames", "--frames needs a value"},
                 {"--bogus", "unknown option '--bogus'"},
                 {"--headless --frames 1 --device toaster", "unknown device 'toaster'"}};
    for (const auto& c : cases) {
        const Outcome run = runClient(kHeadlessEnv, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << "\n" << run.output;
    }
}

TEST(ClientProcess, MissingGLES2IsAClearErrorNotACrash)
{
    // Mesa without its drivers can make no context at all.
    const Outcome run = runClient(std::string(kHeadlessEnv) + " LIBGL_DRIVERS_PATH=/nonexistent", "--headless --frames 2");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("OpenGL ES 2.0 is required"), std::string::npos) << run.output;
}

TEST(ClientProcess, UnwritableScreenshotFails)
{
    const Outcome run = runClient(kHeadlessEnv, "--headless --frames 1 --screenshot /nonexistent/dir/shot.png");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write screenshot"), std::string::npos) << run.output;
}

}  // namespace
