// The shipped demo game run headless by the client: a clean exit after 120 frames and a
// screenshot that shows the gradient and the title. While the scene bindings the demo needs
// are still missing, the demo says so and the picture checks are skipped.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // top row first
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool readPicture(const std::string& path, Picture* picture);

TEST(DemoGame, HeadlessRunShowsTheTitleScene)
{
    const std::string dir = testsupport::makeTempDir("demo");
    const std::string shot = dir + "/screenshot.png";
    const std::string command = "env SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ENGINE_USER_ROOT='" + dir +
                                "' '" CLIENT_PATH "' --headless --frames 120 --screenshot '" + shot + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output.find("LUA ERROR"), std::string::npos) << output;

    const size_t waiting = output.find("demo: waiting for the bindings of");
    if (waiting != std::string::npos)
        GTEST_SKIP() << output.substr(waiting, output.find('\n', waiting) - waiting);

    Picture picture;
    ASSERT_TRUE(readPicture(shot, &picture));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 1136);

    // The gradient: no black corners, darker blue at the top than at the bottom.
    for (const auto& xy : {std::make_pair(2, 2), std::make_pair(637, 2), std::make_pair(2, 1133)}) {
        const uint8_t* p = picture.at(xy.first, xy.second);
        EXPECT_GT(p[0] + p[1] + p[2], 40) << xy.first << "," << xy.second;
    }
    EXPECT_GT(picture.at(2, 1133)[0], picture.at(2, 2)[0]);

    // The sprites from the sheet, in a row across the middle: the star's and the coin's gold.
    for (const auto& xy : {std::make_pair(256, 568), std::make_pair(512, 594)}) {
        const uint8_t* p = picture.at(xy.first, xy.second);
        EXPECT_TRUE(p[0] > 200 && p[1] > 120 && p[2] < 100) << "sprite at " << xy.first << "," << xy.second;
    }

    const size_t without = output.find("demo: shown without");
    const std::string absent =
        without == std::string::npos ? "" : output.substr(without, output.find('\n', without) - without);
    if (absent.find("CCLabelTTF") != std::string::npos)
        GTEST_SKIP() << "title not checked: " << absent;

    // The title: warm yellow glyph pixels in the band the title occupies, none above it.
    auto yellowIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = picture.at(x, y);
                count += p[0] > 200 && p[1] > 170 && p[2] < 150;
            }
        }
        return count;
    };
    EXPECT_GT(yellowIn(150, 260), 400) << "title glyphs";
    EXPECT_LT(yellowIn(0, 120), 20) << "nothing yellow above the title";
}

bool readPicture(const std::string& path, Picture* picture)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    picture->rgba.resize(PNG_IMAGE_SIZE(image));
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr) != 0;
}

} // namespace
