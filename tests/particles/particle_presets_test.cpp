// The particle presets: the built-in texture decoded once, their parameters, the explosion's
// short burst and a preset that removes itself when done.
#include <gtest/gtest.h>

#include "engine/render/CCParticleExamples.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"
#include "tests/sprites/SpriteTestSupport.h"

using namespace engine;

namespace {

// Checks the preset particle systems. Each preset's create call fills a fixed set of parameters.
// The presets share one texture that is decoded into the texture cache on first use. Each picks
// its blend function from the additive flag and the texture's premultiplied alpha. SetUp prepares
// a drawing surface for every test, and the explosion test drives update by hand to follow its
// burst from emission to its removal from the parent.
class ParticlePresetsTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override { ASSERT_TRUE(spritetest::prepareSurface()); }
};

TEST_F(ParticlePresetsTest, TheBuiltinTextureIsASoftDotDecodedOnce)
{
    // Dropping the cached entry first makes the next create decode the texture anew, so the checks
    // below see the texture this create put in the cache rather than one left by an earlier test.
    CCTextureCache::sharedTextureCache()->removeTextureForKey("__firePngData");
    CCParticleFire* first = CCParticleFire::create();
    ASSERT_NE(first, nullptr);
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->textureForKey("__firePngData");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(first->getTexture(), texture);
    EXPECT_EQ(texture->getPixelsWide(), 32u);
    EXPECT_EQ(texture->getPixelsHigh(), 32u);
    // A different preset finds the entry already cached and is expected to share the very same
    // texture object.
    CCParticleSmoke* second = CCParticleSmoke::create();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTexture(), texture);
}

TEST_F(ParticlePresetsTest, PresetsFillTheirParameters)
{
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    struct Case {
        const char* name;
        CCParticleSystem* system;
        unsigned int total;
        float rate;
        bool additive;
    };
    const Case cases[] = {
        {"fire", CCParticleFire::create(), 250, 250 / 3.f, true},
        {"fireworks", CCParticleFireworks::create(), 1500, 1500 / 3.5f, false},
        {"sun", CCParticleSun::create(), 350, 350, true},
        {"galaxy", CCParticleGalaxy::create(), 200, 50, true},
        {"flower", CCParticleFlower::create(), 250, 62.5f, true},
        {"meteor", CCParticleMeteor::create(), 150, 75, true},
        {"spiral", CCParticleSpiral::create(), 500, 500 / 12.f, false},
        {"explosion", CCParticleExplosion::create(), 700, 7000, false},
        {"smoke", CCParticleSmoke::create(), 200, 50, false},
        {"snow", CCParticleSnow::create(), 700, 10, false},
        {"rain", CCParticleRain::create(), 1000, 20, false},
    };
    // A rate is the count over the life: fire's 250 particles over a 3 s life give 250 / 3, about
    // 83.3 per second. The explosion's 7000 per second could fill its 700 in 0.1 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.system, nullptr);
        EXPECT_EQ(c.system->getTotalParticles(), c.total);
        EXPECT_NEAR(c.system->getEmissionRate(), c.rate, 1e-3f);
        EXPECT_EQ(c.system->isBlendAdditive(), c.additive);
        // The end size is the sentinel for "same as the start size", so no preset changes size
        // over a life.
        EXPECT_EQ(c.system->getEndSize(), float(kCCParticleStartSizeEqualToEndSize));
        EXPECT_EQ(c.system->getEmitterMode(), kCCParticleModeGravity);
    }
    // Snow starts just above the top edge at the centre and spreads across the whole width,
    // varying by half the window either way.
    CCParticleSnow* snow = CCParticleSnow::create();
    EXPECT_EQ(snow->positionRef().x, window.width / 2);
    EXPECT_EQ(snow->positionRef().y, window.height + 10);
    EXPECT_EQ(snow->getPosVar().x, window.width / 2);
    EXPECT_EQ(CCParticleFire::create()->positionRef().y, 60.f);
}

TEST_F(ParticlePresetsTest, AnotherCountKeepsTheLifeAndScalesTheRate)
{
    auto* fire = new CCParticleFire();
    // With 30 particles instead of 250 the 3 s life stays and the rate follows the count: 30 / 3 =
    // 10 per second.
    ASSERT_TRUE(fire->initWithTotalParticles(30));
    EXPECT_EQ(fire->getLife(), 3.f);
    EXPECT_NEAR(fire->getEmissionRate(), 10.f, 1e-4f);
    // Made with new rather than create, so the test frees it itself with release, after
    // unscheduling its update.
    fire->unscheduleUpdate();
    fire->release();
}

TEST_F(ParticlePresetsTest, BlendingFollowsTheAdditiveSwitch)
{
    CCParticleSmoke* smoke = CCParticleSmoke::create();
    ASSERT_NE(smoke->getTexture(), nullptr);
    // Which source factor the default uses depends on the decoded texture's premultiplied flag, so
    // the expectation is read from the texture rather than fixed.
    const bool premultiplied = smoke->getTexture()->hasPremultipliedAlpha();
    EXPECT_EQ(smoke->getBlendFunc().src, premultiplied ? 1u : 770u);
    EXPECT_EQ(smoke->getBlendFunc().dst, 771u);
    // Switching to additive sets the same pair whatever the texture's premultiplication.
    smoke->setBlendAdditive(true);
    EXPECT_EQ(smoke->getBlendFunc().src, 770u);
    EXPECT_EQ(smoke->getBlendFunc().dst, 1u);
}

TEST_F(ParticlePresetsTest, AnExplosionFillsItsPoolThenStopsAndRemovesItselfWhenDone)
{
    CCNode* parent = CCNode::create();
    CCParticleExplosion* explosion = CCParticleExplosion::create();
    explosion->setAutoRemoveOnFinish(true);
    parent->addChild(explosion);
    // At 7000 per second a 0.08 s step emits 7000 × 0.08 = 560 of the 700.
    explosion->update(0.08f);
    EXPECT_NEAR(explosion->getParticleCount(), 560.0, 1.0);
    EXPECT_TRUE(explosion->isActive());
    // A second 0.08 s step would emit 560 more, but only 140 places are free, so the pool stops at
    // 700 and the test expects emission to have ended.
    explosion->update(0.08f);
    EXPECT_EQ(explosion->getParticleCount(), 700u);
    EXPECT_FALSE(explosion->isActive());
    explosion->update(10.f); // longer than any life
    // Once every particle has died, the auto-remove flag takes the system out of its parent.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

} // namespace
