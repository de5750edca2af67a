// The GL state cache, observed through the real context: a request that matches the cached
// state issues no GL call, so state changed behind the cache's back stays as it is.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccGLStateCache.h"
#include "tests/render/RenderTestSupport.h"

using namespace engine;

namespace {

// Reads the texture bound to GL_TEXTURE_2D on whichever unit is active, straight from GL, so it
// also sees changes the cache never recorded.
GLint boundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// Subtracting GL_TEXTURE0 turns the enum into a unit index, so GL_TEXTURE3 reads back as 3.
GLint activeUnit()
{
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    return unit - GL_TEXTURE0;
}

GLint attribEnabled(GLuint index)
{
    GLint enabled = 0;
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled;
}

GLuint compiled(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    // Passing nullptr for the lengths makes GL read the single source string up to its terminating
    // null.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint linkedProgram()
{
    const GLuint program = glCreateProgram();
    const GLuint vertex = compiled(GL_VERTEX_SHADER, "void main() { gl_Position = vec4(0.0); }");
    const GLuint fragment = compiled(GL_FRAGMENT_SHADER, "void main() { gl_FragColor = vec4(1.0); }");
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting the shaders after linking does not affect the program: GL only flags attached
    // shaders and frees them once they are detached or the program goes away.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

class GLStateCacheTest : public ::testing::Test
{
protected:
    // Resetting the cache first means no test inherits cached state from another, so the first
    // request in each test issues its GL call; the ASSERT stops the test when no context can be
    // made.
    void SetUp() override
    {
        ASSERT_TRUE(rendertest::ensureGLContext());
        ccResetGLStateCache();
        rendertest::setPixelProjection();
        glGenTextures(2, textures);
    }
    void TearDown() override
    {
        // Deleting through the cache makes it forget these names; otherwise a later test that
        // receives the same names from glGenTextures could have its first bind skipped.
        ccCachedDeleteTexture(textures[0]);
        ccCachedDeleteTexture(textures[1]);
        ccResetGLStateCache();
        rendertest::setPixelProjection();
    }
    // Filled by glGenTextures in SetUp; one test swaps in a new name so that TearDown deletes the
    // texture that is still alive.
    GLuint textures[2] = {0, 0};
};

}  // namespace

TEST_F(GLStateCacheTest, BindingTheSameTextureTwiceIssuesOneBind)
{
    ccCachedBindTexture(textures[0]);
    EXPECT_EQ(boundTexture(), GLint(textures[0]));
    EXPECT_EQ(activeUnit(), 0);

    // GL now differs from the cache, which still holds textures[0] on unit 0, so the next cached
    // bind shows whether it issued anything.
    glBindTexture(GL_TEXTURE_2D, textures[1]);  // behind the cache's back
    glActiveTexture(GL_TEXTURE3);
    ccCachedBindTexture(textures[0]);
    EXPECT_EQ(activeUnit(), 3) << "no glActiveTexture for a cached binding";
    // Back on unit 0 to read its binding, which keeps textures[1] because the cached bind was
    // skipped.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(boundTexture(), GLint(textures[1])) << "no glBindTexture for a cached binding";

    // A different texture replaces the cached entry, so the request for textures[0] after it is
    // issued again and restores the real binding.
    ccCachedBindTexture(textures[1]);
    ccCachedBindTexture(textures[0]);
    EXPECT_EQ(boundTexture(), GLint(textures[0]));
}

TEST_F(GLStateCacheTest, UnitsAreCachedSeparatelyAndLeaveTheirUnitSelected)
{
    // Unit 0 keeps textures[0] after unit 1 is bound, so each unit has its own cached entry, and
    // the last call leaves its unit active.
    ccCachedBindTextureOnUnit(0, textures[0]);
    ccCachedBindTextureOnUnit(1, textures[1]);
    EXPECT_EQ(activeUnit(), 1);
    EXPECT_EQ(boundTexture(), GLint(textures[1]));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(boundTexture(), GLint(textures[0]));
}

TEST_F(GLStateCacheTest, DeletedTextureIsForgottenOnEveryUnit)
{
    // The texture sits on unit 1, not unit 0, so the deletion has to clear the entry on every unit
    // rather than only the active one.
    ccCachedBindTextureOnUnit(1, textures[0]);
    ccCachedDeleteTexture(textures[0]);
    GLuint reused = 0;
    // GL may hand back the name just deleted; if the cache still held it for unit 1, the following
    // bind would be skipped.
    glGenTextures(1, &reused);
    ccCachedBindTextureOnUnit(1, reused);
    EXPECT_EQ(activeUnit(), 1);
    EXPECT_EQ(boundTexture(), GLint(reused)) << "a reused name must be bound again";
    // textures[0] is already deleted, so the new name takes its place for TearDown.
    textures[0] = reused;
}

TEST_F(GLStateCacheTest, BlendPairOneZeroDisablesBlending)
{
    // The test expects this pair to turn blending off rather than set these factors with blending
    // on.
    ccCachedBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    ccCachedBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0;
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);

    // Blending is switched off behind the cache; since the pair matches the cached one, nothing
    // re-enables it.
    glDisable(GL_BLEND);
    ccCachedBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "repeating the cached pair issues nothing";
}

TEST_F(GLStateCacheTest, ResetMakesTheNextRequestIssueItsCall)
{
    const GLuint program = linkedProgram();
    ccCachedUseProgram(program);
    // Unbinding behind the cache makes the next cached request visible: the program stays 0 only
    // if that request was skipped.
    glUseProgram(0);
    ccCachedUseProgram(program);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0) << "cached, so skipped";

    ccResetGLStateCache();
    ccCachedUseProgram(program);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, GLint(program));

    // Deleting through the cache drops the cached program, so `other`, which may receive the same
    // name, is still bound with a real call.
    ccCachedDeleteProgram(program);
    const GLuint other = linkedProgram();
    ccCachedUseProgram(other);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, GLint(other));
    // Unbinding before the delete, then glGetError checks that none of these calls raised a GL
    // error.
    ccCachedUseProgram(0);
    ccCachedDeleteProgram(other);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLStateCacheTest, VertexAttribsFollowTheMask)
{
    // Each flag enables its attribute; colour has no flag here and stays disabled.
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    EXPECT_TRUE(attribEnabled(kCCVertexAttrib_Position));
    EXPECT_FALSE(attribEnabled(kCCVertexAttrib_Color));
    EXPECT_TRUE(attribEnabled(kCCVertexAttrib_TexCoords));

    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_None);
    EXPECT_FALSE(attribEnabled(kCCVertexAttrib_Position));
    EXPECT_FALSE(attribEnabled(kCCVertexAttrib_TexCoords));

    // The cache still records colour as disabled, so an empty mask leaves it on; it is then
    // disabled by hand so later tests start from the default state.
    glEnableVertexAttribArray(kCCVertexAttrib_Color);  // behind the cache's back
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_None);
    EXPECT_TRUE(attribEnabled(kCCVertexAttrib_Color)) << "cached as disabled, so nothing issued";
    glDisableVertexAttribArray(kCCVertexAttrib_Color);
}

TEST_F(GLStateCacheTest, EnablingAttribsUnbindsAVertexArray)
{
    const ccGLExtensions& extensions = ccGLGetExtensions();
    // Vertex array objects come from an extension, so a context without it skips the test.
    if (!extensions.hasVertexArrays())
        GTEST_SKIP() << "context without vertex array objects";
    GLuint vao = 0;
    extensions.genVertexArrays(1, &vao);
    ccCachedBindVertexArray(vao);
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, GLint(vao));

    // Enabling attributes is expected to bind vertex array 0 first, so the enable changes the
    // default array and not the VAO's state.
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_Position);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(attribEnabled(kCCVertexAttrib_Position)) << "enabled on the default vertex array";
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_None);
    extensions.deleteVertexArrays(1, &vao);
}
