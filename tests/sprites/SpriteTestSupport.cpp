// Sprite test helpers.
#include "tests/sprites/SpriteTestSupport.h"

#include <GLES2/gl2.h>

#include <fstream>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCSprite.h"
#include "host/GLSurface.h"
#include "tests/support/GLTestSurface.h"

namespace spritetest {

engine::CCSprite* solidSprite(float x, float y, float w, float h, const engine::ccColor3B& colour)
{
    engine::CCSprite* sprite = engine::CCSprite::create();
    // The texture rect gives the sprite its w x h size. The colour then tints it, and the position
    // places it at (x, y).
    sprite->setTextureRect(engine::CCRect(0, 0, w, h));
    sprite->setColor(colour);
    sprite->setPosition(engine::CCPoint(x, y));
    return sprite;
}

bool prepareSurface()
{
    // The surface helper returns null when no GL ES context can be made; in that case nothing is
    // cleared and the caller gets false.
    if (!testsupport::glSurface(kSurfaceSize, kSurfaceSize))
        return false;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The projection is set after the clear, so later draws use one unit per pixel.
    testsupport::setPixelProjection(kSurfaceSize, kSurfaceSize);
    return true;
}

std::vector<uint8_t> pixelAt(int x, int y)
{
    // The shared surface is fetched again at the same size and one RGBA pixel is read from it.
    return testsupport::glSurface(kSurfaceSize, kSurfaceSize)->readPixels(x, y, 1, 1);
}

std::vector<uint8_t> allPixels()
{
    return testsupport::glSurface(kSurfaceSize, kSurfaceSize)->readPixels(0, 0, kSurfaceSize, kSurfaceSize);
}

void writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    engine::CCImage* image = new engine::CCImage();
    // The image is built from a copy because initWithImageData takes a non-const pointer; the
    // caller's buffer is left untouched.
    std::vector<uint8_t> copy(rgba);
    // An ASSERT in a void helper returns only from this helper. The test that called it keeps
    // running after the recorded failure.
    ASSERT_TRUE(
        image->initWithImageData(copy.data(), int(copy.size()), engine::CCImage::kFmtRawData, width, height, 8));
    EXPECT_TRUE(image->saveToFile(path.c_str(), false)) << path;
    image->release();
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    ASSERT_TRUE(file.good()) << path;
}

std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

void PoolTest::TearDown()
{
    // Popping the pool after every test destroys the objects each test autoreleased.
    engine::CCAutoreleasePoolStack::sharedPoolStack()->pop();
}

} // namespace spritetest
