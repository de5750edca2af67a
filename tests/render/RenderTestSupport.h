// Helpers of the render tests: one headless GL ES context per test program, a pixel
// projection, read-back, and small images written at test time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class CCGLProgram;
}

namespace rendertest {

constexpr int kSurfaceSize = 64;

// Makes sure the shared GL context exists and is current, the configuration knows the GPU,
// and the projection maps one unit to one pixel with (0, 0) at the bottom left. Fails the
// calling test when no context can be had.
bool ensureGLContext();

// Sets the pixel projection again (after ccResetGLStateCache freed the matrix stacks).
void setPixelProjection();

// RGBA of one pixel of the draw buffer, (0, 0) at the bottom left.
std::vector<uint8_t> readPixel(int x, int y);

void clearSurface(float r, float g, float b, float a);

// Draws the whole texture over the rectangle with the program (already linked, built-in
// uniforms looked up), white vertex colour and blending off.
void drawTexturedQuad(engine::CCGLProgram* program, unsigned int texture, float x, float y, float w, float h);

// Encoded images made with the libraries: channels 1 (grey), 2 (grey+alpha), 3 (RGB) or 4.
std::vector<unsigned char> encodePng(int width, int height, int channels, const std::vector<unsigned char>& pixels);
std::vector<unsigned char> encodeWebpLossless(int width, int height, const std::vector<unsigned char>& rgba);

// Holds the decoders' image side limit at `side` for its lifetime, as a GL context reporting that
// largest texture would, and then gives it back to what the configuration knows.
class ImageSideLimit
{
  public:
    explicit ImageSideLimit(int side);
    ~ImageSideLimit();
    ImageSideLimit(const ImageSideLimit&) = delete;
    ImageSideLimit& operator=(const ImageSideLimit&) = delete;
};

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> readFile(const std::string& path);

} // namespace rendertest
