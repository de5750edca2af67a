// Game-node test helpers (see game_nodes_support.h).
#include "tests/gamenodes/game_nodes_support.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace gamenodes {

void runScene(CCScene* scene)
{
    CCDirector* director = CCDirector::sharedDirector();
    // runWithScene only starts a director that has no scene; once one runs, replaceScene is used
    // instead.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
}

std::vector<uint8_t> readRow(int x, int y, int width)
{
    // Four bytes per pixel for GL_RGBA with GL_UNSIGNED_BYTE.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * 4);
    glReadPixels(x, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<uint8_t> digitColour(int cell)
{
    // Each cell differs: cell 0 is (20, 230, 100) and cell 9 is (200, 50, 100), so a sampled pixel
    // tells which cell was drawn.
    return {static_cast<uint8_t>(20 + cell * 20), static_cast<uint8_t>(230 - cell * 20), 100, 255};
}

std::string digitStrip()
{
    // The PNG is written once per process; later calls return the same path.
    static std::string path;
    if (!path.empty())
        return path;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            // x / 10 picks the cell, so columns 0 to 9 are cell 0 and columns 90 to 99 are cell 9.
            const std::vector<uint8_t> colour = digitColour(x / 10);
            rgba.insert(rgba.end(), colour.begin(), colour.end());
        }
    path = testsupport::makeTempDir("gamenodes") + "/digits.png";
    CCImage* image = new CCImage();
    // Raw RGBA, 100 by 20 at 8 bits a component, matching the buffer just built.
    EXPECT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, 100, 20, 8));
    EXPECT_TRUE(image->saveToFile(path.c_str(), false));
    image->release();
    return path;
}

std::string shaderFolder()
{
    static std::string dir;
    if (!dir.empty())
        return dir;
    dir = testsupport::makeTempDir("gamenodes-shaders");
    // Both programs share this vertex shader, so only broken.fsh, with its undefined name, makes
    // the broken program fail.
    const char* vertex = "attribute vec4 a_position;\nattribute vec2 a_texCoord;\nvarying vec2 v_texCoord;\n"
                         "void main() { gl_Position = CC_MVPMatrix * a_position; v_texCoord = a_texCoord; }\n";
    std::ofstream(dir + "/tint.vsh") << vertex;
    std::ofstream(dir + "/tint.fsh") << "varying vec2 v_texCoord;\n"
                                        "uniform sampler2D CC_Texture0;\n"
                                        "void main() { gl_FragColor = texture2D(CC_Texture0, v_texCoord); }\n";
    std::ofstream(dir + "/broken.vsh") << vertex;
    std::ofstream(dir + "/broken.fsh") << "void main() { gl_FragColor = undefinedThing; }\n";
    // The search path lets addShaderProgram find the files by bare name.
    CCFileUtils::sharedFileUtils()->addSearchPath(dir.c_str());
    return dir;
}

} // namespace gamenodes
