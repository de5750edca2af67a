// The engine configuration: defaults of the keys the director reads, typed lookups that
// fall back to the default on a type mismatch, and the GL capabilities of the context.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/runtime/CCConfiguration.h"
#include "tests/runtime/RuntimeTestSupport.h"

using namespace engine;

namespace {

// Each test starts from a purged and rebuilt shared configuration, so GPU values gathered by one
// test never reach the next; the purge test below shows that a rebuilt instance reads zero again.
class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        CCConfiguration::purgeConfiguration();
        conf_ = CCConfiguration::sharedInstance();
    }
    // Points at the shared instance; the fixture never deletes it, and the next purge replaces it.
    CCConfiguration* conf_ = nullptr;
};

TEST_F(ConfigurationTest, UnsetKeysReadAsTheirDefaults) {
    EXPECT_EQ(conf_->getNumber("engine.fps", 60), 60.0);
    EXPECT_FALSE(conf_->getBool("engine.display_fps", false));
    EXPECT_STREQ(conf_->getCString("engine.gl.projection", "3d"), "3d");
    EXPECT_STREQ(conf_->getCString("engine.texture.pixel_format_for_png", "rgba8888"), "rgba8888");
    EXPECT_FALSE(conf_->getBool("engine.texture.pvrv2_has_alpha_premultiplied", false));
    // A null key is accepted and answers the default as well.
    EXPECT_EQ(conf_->getCString(nullptr, "fallback"), std::string("fallback"));
}

TEST_F(ConfigurationTest, CreationKeysHoldTheirTypedValues) {
    EXPECT_STREQ(conf_->getCString("engine.version", nullptr), "2.2.1");
    EXPECT_TRUE(conf_->getBool("engine.compiled_with_gl_state_cache", false));
    EXPECT_FALSE(conf_->getBool("engine.compiled_with_profiler", true));
    // A value of another type than the lookup's gives the default.
    EXPECT_STREQ(conf_->getCString("engine.compiled_with_gl_state_cache", "none"), "none");
    EXPECT_EQ(conf_->getNumber("engine.compiled_with_gl_state_cache", -1), -1.0);
    // Text converts: the version "2.2.1" reads as the number 2.2 and as true.
    EXPECT_DOUBLE_EQ(conf_->getNumber("engine.version", 0), 2.2);
    EXPECT_TRUE(conf_->getBool("engine.version", false));
}

// A fresh configuration knows nothing of the GL context; passing nullptr as the default lets an
// absent gl.vendor key show as null.
TEST_F(ConfigurationTest, GPUValuesAreZeroUntilGathered) {
    EXPECT_EQ(conf_->maxTextureSize(), 0);
    EXPECT_FALSE(conf_->hasNPOTSupport());
    EXPECT_FALSE(conf_->hasGLExtension("GL_OES_vertex_array_object"));
    EXPECT_EQ(conf_->getCString("gl.vendor", nullptr), nullptr);
}

TEST_F(ConfigurationTest, GatheredGPUInfoMatchesTheContext) {
    // gatherGPUInfo queries the current GL context, so the test support's surface must exist
    // first.
    ASSERT_NE(runtimetest::glSurface(), nullptr);
    conf_->gatherGPUInfo();

    // The expected limit comes from the same context rather than from a fixed number, since it
    // differs between GPUs.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    EXPECT_EQ(conf_->maxTextureSize(), maxSize);
    EXPECT_EQ(conf_->getNumber("gl.max_texture_size", -1), maxSize);
    EXPECT_STREQ(conf_->getCString("gl.vendor", nullptr), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_TRUE(conf_->hasNPOTSupport());
    EXPECT_TRUE(conf_->getBool("gl.supports_NPOT", false));

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A substring search accepts the extension under any vendor prefix, and a null extension
    // string counts as no support.
    bool vao = extensions && std::strstr(extensions, "vertex_array_object");
    // The default is the opposite of the expected answer, so a missing key fails the check
    // whichever way the context goes: with vao true the default is false.
    EXPECT_EQ(conf_->getBool("gl.supports_vertex_array_object", !vao), vao);
    EXPECT_EQ(conf_->hasPVRTCSupport(), conf_->hasGLExtension("GL_IMG_texture_compression_pvrtc"));
    EXPECT_FALSE(conf_->hasGLExtension("GL_NO_SUCH_extension"));
}

TEST_F(ConfigurationTest, PurgeBuildsAFreshConfigurationNextTime) {
    ASSERT_NE(runtimetest::glSurface(), nullptr);
    conf_->gatherGPUInfo();
    // Requiring a nonzero size first makes the zero after the purge prove a reset rather than a
    // context that reported nothing.
    ASSERT_GT(conf_->maxTextureSize(), 0);
    CCConfiguration::purgeConfiguration();
    EXPECT_EQ(CCConfiguration::sharedInstance()->maxTextureSize(), 0);
}

}  // namespace
