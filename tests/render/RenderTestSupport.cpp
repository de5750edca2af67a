// Render test helpers.
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/render/CCGLProgram.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccImageCodecs.h"
#include "engine/runtime/CCConfiguration.h"
#include "host/GLSurface.h"
#include "tests/support/GLTestSurface.h"

namespace rendertest {

bool ensureGLContext()
{
    // The shared surface of kSurfaceSize squared is fetched or made. Having none fails the caller.
    if (!testsupport::glSurface(kSurfaceSize, kSurfaceSize))
        return false;
    // glGetError returns one pending flag per call, so looping clears all of them. A later error
    // check then sees only what the test itself caused.
    while (glGetError() != GL_NO_ERROR) {
    }
    setPixelProjection();
    return true;
}

void setPixelProjection()
{
    testsupport::setPixelProjection(kSurfaceSize, kSurfaceSize, -1, 1);
}

std::vector<uint8_t> readPixel(int x, int y)
{
    // This goes through glSurface again with the same size, so it reads the surface that
    // ensureGLContext set up.
    return testsupport::glSurface(kSurfaceSize, kSurfaceSize)->readPixels(x, y, 1, 1);
}

void clearSurface(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void drawTexturedQuad(engine::CCGLProgram* program, unsigned int texture, float x, float y, float w, float h)
{
    // The corners are in triangle-strip order: bottom left, bottom right, top left, top right. The
    // texture coordinates follow the same order, so texel (0, 0) lands at (x, y).
    const GLfloat positions[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    // Four vertices of opaque white, normalised to 1.0, so the texture colour passes through
    // unchanged.
    const GLubyte colours[] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const GLfloat coordinates[] = {0, 0, 1, 0, 0, 1, 1, 1};
    engine::ccCachedEnableVertexAttribs(engine::kCCVertexAttribFlag_PosColorTex);
    program->activate();
    program->applyBuiltinUniforms();
    // With ONE, ZERO the drawn colour, alpha included, replaces what was there.
    engine::ccCachedBlendFunc(GL_ONE, GL_ZERO);
    engine::ccCachedBindTexture(texture);
    glVertexAttribPointer(engine::kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(engine::kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
    glVertexAttribPointer(engine::kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    // The arrays are client memory on this stack frame, read by the draw before it returns.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

std::vector<unsigned char> encodePng(int width, int height, int channels, const std::vector<unsigned char>& pixels)
{
    // The table is indexed by channel count; entry 0 has no use.
    static const png_uint_32 kFormats[] = {0, PNG_FORMAT_GRAY, PNG_FORMAT_GA, PNG_FORMAT_RGB, PNG_FORMAT_RGBA};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = kFormats[channels];
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only reports the needed size. The second writes the image,
    // and the vector is trimmed to the bytes actually written. A row stride of 0 means tightly
    // packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<unsigned char> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

std::vector<unsigned char> encodeWebpLossless(int width, int height, const std::vector<unsigned char>& rgba)
{
    uint8_t* output = nullptr;
    // The stride is width * 4 bytes of RGBA. The library's buffer is copied out and then freed
    // with the library's own call.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    std::vector<unsigned char> out(output, output + size);
    WebPFree(output);
    return out;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed write fails the calling test.
    ASSERT_TRUE(file.good()) << path;
}

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

ImageSideLimit::ImageSideLimit(int side)
{
    engine::ccSetImageSideLimit(side);
}

ImageSideLimit::~ImageSideLimit()
{
    // The limit is given back to the context's largest texture size, not to whatever was set
    // before.
    engine::ccSetImageSideLimit(engine::CCConfiguration::sharedInstance()->maxTextureSize());
}

} // namespace rendertest
