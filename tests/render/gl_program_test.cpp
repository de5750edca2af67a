// CCGLProgram and CCShaderCache: building, failures, the uniform-value cache, built-in
// uniforms and the built-in programs drawing for real.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/base/CCGeometry.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccShaders.h"
#include "host/MatrixKit.h"
#include "tests/render/RenderTestSupport.h"

using namespace engine;

namespace {

// CC_MVPMatrix is not declared here, so compiling relies on CCGLProgram supplying the built-in
// uniforms.
const char* const kVertex = "attribute vec4 a_position;\nvoid main() { gl_Position = CC_MVPMatrix * a_position; }\n";
// Both uniforms feed the output, so neither is dropped by the linker, which would make
// glGetUniformLocation return -1.
const char* const kFragment = "uniform float u_value;\nuniform vec4 u_colour;\n"
                              "void main() { gl_FragColor = u_colour * u_value; }\n";

class GLProgramTest : public ::testing::Test
{
protected:
    // Every test draws or queries GL, so it stops here without a context.
    void SetUp() override { ASSERT_TRUE(rendertest::ensureGLContext()); }

    // A linked test program, made current.
    CCGLProgram* build()
    {
        CCGLProgram* program = new CCGLProgram();
        EXPECT_TRUE(program->initWithShaderSources(kVertex, kFragment));
        // Attribute bindings only take effect at link time, so this must come before linkProgram.
        program->bindAttributeLocation(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        EXPECT_TRUE(program->linkProgram());
        // The built-in locations exist only after linking. The caller owns the reference from new
        // and releases it.
        program->lookUpBuiltinUniforms();
        return program;
    }
};

float uniformFloat(GLuint program, GLint location)
{
    // Starting at -1 shows a value that was never read.
    GLfloat value = -1;
    glGetUniformfv(program, location, &value);
    return value;
}

}  // namespace

TEST_F(GLProgramTest, CompileFailureIsReported)
{
    CCGLProgram* program = new CCGLProgram();
    EXPECT_FALSE(program->initWithShaderSources(kVertex, "void main() { this is not glsl }"));
    program->release();
}

TEST_F(GLProgramTest, LinkFailureIsReported)
{
    CCGLProgram* program = new CCGLProgram();
    // The fragment shader reads a varying the vertex shader never declares.
    ASSERT_TRUE(program->initWithShaderSources(
        kVertex, "varying vec4 v_missing;\nvoid main() { gl_FragColor = v_missing; }\n"));
    EXPECT_FALSE(program->linkProgram());
    program->release();
}

// setUniformFloat skips the GL call when the location's last sent value is the same.
TEST_F(GLProgramTest, UniformValuesAreSentOnlyWhenTheyChange)
{
    CCGLProgram* program = build();
    const GLint location = glGetUniformLocation(program->getProgram(), "u_value");
    ASSERT_NE(location, -1);

    program->setUniformFloat(location, 0.25f);
    EXPECT_EQ(uniformFloat(program->getProgram(), location), 0.25f);

    glUniform1f(location, 0.75f);  // behind the cache's back
    program->setUniformFloat(location, 0.25f);
    EXPECT_EQ(uniformFloat(program->getProgram(), location), 0.75f) << "same value: not sent";

    program->setUniformFloat(location, 0.5f);
    EXPECT_EQ(uniformFloat(program->getProgram(), location), 0.5f);
    // Only the last value is remembered, so going back to 0.25 after 0.5 sends it again.
    program->setUniformFloat(location, 0.25f);
    EXPECT_EQ(uniformFloat(program->getProgram(), location), 0.25f) << "first value again: sent";

    // Location -1 is skipped without raising a GL error.
    program->setUniformInt(-1, 3);
    program->setUniformFloat4(-1, 1, 2, 3, 4);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    program->release();
}

TEST_F(GLProgramTest, BuiltinUniformsCarryTheMatrixProduct)
{
    CCGLProgram* program = build();
    EXPECT_NE(program->getBuiltinUniformLocation(kCCUniformMVPMatrix), -1);
    // Neither test shader names the time uniform, so it has no location and time is not used.
    EXPECT_EQ(program->getBuiltinUniformLocation(kCCUniformTime), -1);
    EXPECT_FALSE(program->usesTime());

    kmGLMatrixMode(host::KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLTranslatef(5, 7, 0);
    // The uniforms are sent while the translation is pushed, so popping afterwards does not change
    // them.
    program->applyBuiltinUniforms();
    kmGLPopMatrix();

    GLfloat mvp[16];
    glGetUniformfv(program->getProgram(), program->getBuiltinUniformLocation(kCCUniformMVPMatrix), mvp);
    // The pixel projection maps 0..64 onto -1..1, so scale = 2 / 64 = 0.03125. Translating by 5
    // gives 5 * 0.03125 - 1 = -0.84375 in mvp[12], and 7 gives -0.78125 in mvp[13] (column-major).
    const float scale = 2.0f / rendertest::kSurfaceSize;
    EXPECT_FLOAT_EQ(mvp[0], scale);
    EXPECT_FLOAT_EQ(mvp[12], 5 * scale - 1);
    EXPECT_FLOAT_EQ(mvp[13], 7 * scale - 1);
    program->release();
}

TEST_F(GLProgramTest, ShaderCacheHoldsNineBuiltinPrograms)
{
    // Purging first makes the counts below those of freshly built programs, each held only by the
    // cache.
    CCShaderCache::purgeSharedShaderCache();
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    const char* const keys[] = {
        kCCShader_PositionTextureColor, kCCShader_PositionTextureColorAlphaTest, kCCShader_PositionColor,
        kCCShader_PositionTexture,      kCCShader_PositionTexture_uColor,        kCCShader_PositionTextureA8Color,
        kCCShader_Position_uColor,      kCCShader_PositionLengthTexureColor,     kCCShader_ControlSwitch,
    };
    for (const char* key : keys) {
        CCGLProgram* program = cache->programForKey(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_EQ(program->retainCount(), 1u) << key;
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << key;
    }
    EXPECT_EQ(cache->programForKey("NoSuchShader"), nullptr);
}

TEST_F(GLProgramTest, ReloadKeepsProgramObjectsAndLoadReplacesThem)
{
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    CCGLProgram* before = cache->programForKey(kCCShader_PositionTextureColor);
    // Reloading relinks the same program objects, so the pointer is unchanged.
    cache->reloadDefaultShaders();
    EXPECT_EQ(cache->programForKey(kCCShader_PositionTextureColor), before);
    GLint linked = GL_FALSE;
    glGetProgramiv(before->getProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);

    before->retain();  // a node still holding it
    cache->loadDefaultShaders();
    EXPECT_NE(cache->programForKey(kCCShader_PositionTextureColor), before);
    // Loading put a new program under the key and let the old one go, leaving only the test's own
    // reference.
    EXPECT_EQ(before->retainCount(), 1u);
    before->release();
}

TEST_F(GLProgramTest, AddedProgramIsFoundUnderItsKey)
{
    CCShaderCache* cache = CCShaderCache::sharedShaderCache();
    CCGLProgram* program = build();
    cache->addProgram(program, "MyShader");
    // The cache keeps its own reference, so after this release it is the only holder.
    program->release();
    EXPECT_EQ(cache->programForKey("MyShader"), program);
    EXPECT_EQ(program->retainCount(), 1u);
}

TEST_F(GLProgramTest, AlphaTestDiscardsTexelsAtOrBelowTheThreshold)
{
    // Two texels, red with alpha 127 (0.498) and with alpha 131 (0.514).
    const unsigned char pixels[] = {255, 0, 0, 127, 255, 0, 0, 131};
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithPixelData(pixels, kCCTexture2DPixelFormat_RGBA8888, 2, 1, CCSize(2, 1));
    // Nearest filtering keeps each half of the quad one texel wide, with no blend of the two
    // alphas.
    texture->setAliasTexParameters();

    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
    program->activate();
    // The threshold 0.5 lies between 127/255 = 0.498 and 131/255 = 0.514.
    program->setUniformFloat(glGetUniformLocation(program->getProgram(), kCCUniformAlphaTestValue), 0.5f);

    rendertest::clearSurface(0, 0, 1, 1);
    // The 16 x 8 quad gives each texel an 8 x 8 area: pixel (4, 4) lies on the first texel and
    // (12, 4) on the second.
    rendertest::drawTexturedQuad(program, texture->getName(), 0, 0, 16, 8);
    // The discarded texel leaves the blue clear colour.
    EXPECT_EQ(rendertest::readPixel(4, 4), (std::vector<uint8_t>{0, 0, 255, 255})) << "alpha 127 discarded";
    // With blending off, alpha 131 is written as it is.
    EXPECT_EQ(rendertest::readPixel(12, 4), (std::vector<uint8_t>{255, 0, 0, 131})) << "alpha 131 drawn";
    texture->release();
}

TEST_F(GLProgramTest, A8ProgramTakesOnlyAlphaFromTheTexture)
{
    const unsigned char alpha[] = {102, 102, 102, 102};
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithPixelData(alpha, kCCTexture2DPixelFormat_A8, 2, 2, CCSize(2, 2));
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureA8Color);
    rendertest::clearSurface(0, 0, 0, 0);
    rendertest::drawTexturedQuad(program, texture->getName(), 0, 0, 8, 8);
    // The A8 program gives the white vertex colour with the texture's alpha 102. Blending is off,
    // so that value is stored as is.
    EXPECT_EQ(rendertest::readPixel(4, 4), (std::vector<uint8_t>{255, 255, 255, 102}));
    texture->release();
}
