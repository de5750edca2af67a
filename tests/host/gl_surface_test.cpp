// The GL ES surface on SDL's offscreen driver: context, read-back and PNG output.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <png.h>

#include <cstdio>

#include "host/GLSurface.h"
#include "tests/support/TestSupport.h"

namespace {

// Decodes a PNG into RGBA rows, top row first.
bool readPNG(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba)
{
    // The libpng simplified API needs a zeroed png_image with its version set before reading
    // begins.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format is set before PNG_IMAGE_SIZE, which sizes the buffer from it, so the buffer holds
    // 4 bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    rgba->resize(PNG_IMAGE_SIZE(image));
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    // A row stride of 0 means packed rows, stored in the file's top-first order.
    return png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
}

std::unique_ptr<host::GLSurface> makeSurface(int w, int h)
{
    std::string error;
    auto surface = host::GLSurface::create(w, h, &error);
    // EXPECT rather than ASSERT, so the helper can still return; each caller asserts on the null
    // it may get.
    EXPECT_TRUE(surface) << error;
    return surface;
}

// Bottom half red, top half blue.
void drawHalves(int w, int h)
{
    // Scissoring is off so the red clear covers the whole buffer.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The blue part starts at row h / 2 with height h - h / 2, so for h = 6 it covers rows 3 to 5
    // and an odd height gives the extra row to blue.
    glScissor(0, h / 2, w, h - h / 2);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST(GLSurface, GivesAnES2ContextWithDepthAndStencil)
{
    auto surface = makeSurface(64, 48);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->width(), 64);
    EXPECT_EQ(surface->height(), 48);
    GLint depth = 0, stencil = 0, red = 0, alpha = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    EXPECT_EQ(red, 8);
    EXPECT_EQ(alpha, 8);
}

TEST(GLSurface, ReadPixelsIsBottomRowFirst)
{
    auto surface = makeSurface(8, 6);
    ASSERT_TRUE(surface);
    drawHalves(8, 6);
    const std::vector<uint8_t> all = surface->readPixels(0, 0, 8, 6);
    ASSERT_EQ(all.size(), 8u * 6 * 4);
    // The first pixel read is bottom-left (red) and the last is top-right (blue).
    EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(all.end() - 4, all.end()), (std::vector<uint8_t>{0, 0, 255, 255}));

    EXPECT_EQ(surface->readPixels(7, 5, 1, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
    // x 7 plus width 2 exceeds the width of 8. A negative x and a zero width are also refused with
    // an empty result.
    EXPECT_TRUE(surface->readPixels(7, 5, 2, 1).empty());  // reaches past the right edge
    EXPECT_TRUE(surface->readPixels(-1, 0, 1, 1).empty());
    EXPECT_TRUE(surface->readPixels(0, 0, 0, 1).empty());
}

TEST(GLSurface, SavesPNGTopRowFirstAndKeepsAPresentedFrame)
{
    auto surface = makeSurface(8, 6);
    ASSERT_TRUE(surface);
    const std::string dir = testsupport::makeTempDir("glsurface");

    drawHalves(8, 6);
    // The frame is marked before present so that savePNG writes that presented frame and not the
    // green drawn afterwards.
    surface->keepNextPresentedFrame();
    surface->present();
    glClearColor(0, 1, 0, 1);  // drawn after the kept frame; must not reach the file
    glClear(GL_COLOR_BUFFER_BIT);

    const std::string path = dir + "/frame.png";
    ASSERT_TRUE(surface->savePNG(path));
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(readPNG(path, &w, &h, &rgba));
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 6);
    // The file is top row first, so its first pixel is blue and its last is red.
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(rgba.end() - 4, rgba.end()), (std::vector<uint8_t>{255, 0, 0, 255}));

    // A folder that does not exist makes savePNG return false.
    EXPECT_FALSE(surface->savePNG(dir + "/no/such/folder/frame.png"));
    std::remove(path.c_str());
}

TEST(GLSurface, BadSizeIsAnErrorNotACrash)
{
    std::string error;
    // A zero width returns no surface and puts a message in error.
    EXPECT_FALSE(host::GLSurface::create(0, 10, &error));
    EXPECT_NE(error.find("invalid surface size"), std::string::npos) << error;
}

}  // namespace
