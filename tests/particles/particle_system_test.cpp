// CCParticleSystem: the pool, emission over a step, particle birth in both modes, position
// types, stopping, resetting and removing itself when done.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/runtime/CCNode.h"
#include "tests/particles/ParticleTestSupport.h"
#include "tests/sprites/SpriteTestSupport.h"

using namespace engine;
using particletest::RecordingSystem;

namespace {

// Tests CCParticleSystem's own logic through RecordingSystem. RecordingSystem exposes the
// particles and the emission counter, records drawn particle positions in drawn, and counts steps
// in steps. Each test builds a system, usually through restingSystem. It then adds particles with
// addParticle or lets update emit them, and checks the pool count, the counter, particle fields or
// the drawn positions. Across steps, update carries leftover emission time, caps emission at the
// free room, ages particles only while visible, and fills a dead particle's slot with the last
// live one. stopSystem, resetSystem and auto-remove take effect through those same steps.
class ParticleSystemTest : public spritetest::PoolTest
{
  protected:
    // A gravity-mode system at rest: long-lived particles that do not move.
    RecordingSystem* restingSystem(unsigned int total, float rate)
    {
        RecordingSystem* system = RecordingSystem::create(total);
        // A life of 100 s outlasts every step here, so particles die only when a test sets
        // lifeLeft. The infinite duration keeps emission going until a test sets a finite one.
        system->setLife(100);
        system->setEmissionRate(rate);
        system->setDuration(kCCParticleDurationInfinity);
        system->setStartSize(4);
        system->setEndSize(kCCParticleStartSizeEqualToEndSize);
        return system;
    }
};

TEST_F(ParticleSystemTest, ConstructionAndInitialisationDefaults)
{
    RecordingSystem* system = RecordingSystem::create(30);
    EXPECT_EQ(system->getTotalParticles(), 30u);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getBlendFunc().src, 1u);
    EXPECT_EQ(system->getBlendFunc().dst, 771u);
    EXPECT_EQ(system->getPositionType(), kCCPositionTypeFree);
    EXPECT_EQ(system->getEmitterMode(), kCCParticleModeGravity);
    EXPECT_FALSE(system->isAutoRemoveOnFinish());
}

TEST_F(ParticleSystemTest, AddParticleStopsAtAFullPool)
{
    RecordingSystem* system = restingSystem(3, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(system->addParticle());
    EXPECT_TRUE(system->isFull());
    // A full pool refuses the new particle and the count stays at 3.
    EXPECT_FALSE(system->addParticle());
    EXPECT_EQ(system->getParticleCount(), 3u);
}

TEST_F(ParticleSystemTest, ALongStepEmitsSeveralParticlesAndKeepsTheRemainder)
{
    RecordingSystem* system = restingSystem(10, 10); // one particle every 0.1 s
    // At 10 per second, a 0.35 s step emits three particles, using 0.3 s and keeping 0.05 s in the
    // counter.
    system->update(0.35f);
    EXPECT_EQ(system->getParticleCount(), 3u);
    EXPECT_NEAR(system->emissionCounter(), 0.05f, 1e-4f);
    // 0.05 + 0.06 = 0.11 s is enough for one more particle, leaving 0.01 s.
    system->update(0.06f);
    EXPECT_EQ(system->getParticleCount(), 4u);
    // drawn gains one entry per live particle per step: three in the first step plus four in the
    // second.
    EXPECT_EQ(system->drawn.size(), 3u + 4u);
    EXPECT_EQ(system->steps, 2);
}

TEST_F(ParticleSystemTest, EmissionNeverExceedsTheFreeRoomAndAFullPoolDoesNotStoreUpTime)
{
    RecordingSystem* system = restingSystem(5, 10);
    // One second at 10 per second would make 10 particles, but only 5 places are free. The 5
    // emitted use 0.5 s, and the rest stays in the counter.
    system->update(1.0f);
    EXPECT_EQ(system->getParticleCount(), 5u);
    EXPECT_NEAR(system->emissionCounter(), 0.5f, 1e-4f);
    // With the pool full, five more seconds add nothing to the counter.
    system->update(5.0f);
    EXPECT_NEAR(system->emissionCounter(), 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, ARateOfZeroEmitsNothingAndNeverRunsOut)
{
    RecordingSystem* system = restingSystem(5, 0);
    system->setDuration(0.1f);
    // Even a step ten times the duration leaves a zero-rate system active.
    system->update(1.0f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleSystemTest, ADurationStopsEmissionInTheFirstStepThatPassesIt)
{
    RecordingSystem* system = restingSystem(100, 100);
    system->setDuration(0.1f);
    // After two steps the elapsed time reaches 0.1 without passing it, so the system stays active.
    // The third step brings it to 0.15, past the duration, which stops it.
    system->update(0.05f);
    system->update(0.05f);
    EXPECT_TRUE(system->isActive());
    system->update(0.05f);
    EXPECT_FALSE(system->isActive());
    const unsigned int emitted = system->getParticleCount();
    // Once stopped, update emits nothing more, but the long-lived particles stay.
    system->update(0.05f);
    EXPECT_EQ(system->getParticleCount(), emitted) << "a stopped system keeps its particles";
}

// Rates, durations and steps at the edges: one step emits at most the pool's free room however
// large the rate, a duration that is not a number ends with the first step as a zero one does,
// an endless one never ends, and a step that is not a number leaves the emitter's clocks alone.
TEST_F(ParticleSystemTest, RatesDurationsAndStepsAtTheEdgesKeepEmissionBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float rate;
        float duration;
        std::vector<float> steps;
        unsigned int particles;
        bool active;
    };
    // A period of 0.25 s; one second emits three particles and keeps 0.25 s in the counter.
    const Case cases[] = {
        {"endless rate", inf, kCCParticleDurationInfinity, {0.016f, 0.016f}, 50, true},
        {"huge rate", 1e30f, kCCParticleDurationInfinity, {0.016f}, 50, true},
        {"rate not a number", nan, kCCParticleDurationInfinity, {1.f}, 0, true},
        {"duration not a number", 4, nan, {1.f, 1.f}, 3, false},
        {"endless duration", 4, inf, {1.f, 1e30f}, 50, true},
        {"a step not a number", 4, kCCParticleDurationInfinity, {nan, 1.f}, 3, true},
        {"a step not a number, then the duration", 4, 1.5f, {nan, 1.f, 1.f}, 7, false},
    };
    // Tracing the rows at 4 per second: with a NaN duration, the first 1 s step still emits three
    // and then stops. The last row emits three in its first 1 s step, then four from 0.25 + 1 =
    // 1.25 s of counter in its second, for seven in all. It stops there because 2 s passes 1.5 s.
    // An endless or huge rate, or the 1e30 s step, stops at the 50 free places.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSystem* system = restingSystem(50, c.rate);
        system->setDuration(c.duration);
        system->setVisible(false); // hidden: particles are not aged, so only emission counts
        for (float dt : c.steps)
            system->update(dt);
        EXPECT_EQ(system->getParticleCount(), c.particles);
        EXPECT_EQ(system->isActive(), c.active);
    }
}

// The count sets the pool and the most particles one step emits.
TEST_F(ParticleSystemTest, ACountBeyondTheLimitIsRefusedAndKeepsThePool)
{
    RecordingSystem* system = RecordingSystem::create(8);
    EXPECT_FALSE(system->initWithTotalParticles(CCParticleSystem::kMaxParticles + 1));
    EXPECT_FALSE(system->initWithTotalParticles(100000));
    // The pool of 8 set at creation survives both refused inits.
    EXPECT_EQ(system->getTotalParticles(), 8u);
    system->setEmissionRate(std::numeric_limits<float>::infinity());
    system->setLife(100);
    // An infinite rate in one 0.016 s step still emits only the 8 places the pool has.
    system->update(0.016f);
    EXPECT_EQ(system->getParticleCount(), 8u);
}

TEST_F(ParticleSystemTest, RotationFollowsTheDirectionOfTheVelocity)
{
    RecordingSystem* system = restingSystem(1, 0);
    // Angle 90 with speed 50 gives a velocity of (0, 50). Following the direction sets the
    // rotation to the negative of the angle, -90.
    system->setAngle(90);
    system->setSpeed(50);
    system->setRotationFollowsDirection(true);
    ASSERT_TRUE(system->addParticle());
    EXPECT_NEAR(system->particle(0).rotation, -90.f, 1e-3f);
    EXPECT_NEAR(system->particle(0).velocity.y, 50.f, 1e-3f);
}

TEST_F(ParticleSystemTest, RadiusModeDrawsParticlesOnTheirOrbit)
{
    RecordingSystem* system = restingSystem(1, 0);
    system->setEmitterMode(kCCParticleModeRadius);
    system->setSourcePosition(CCPoint(30, 30)); // only matters until the first step
    system->setStartRadius(100);
    system->setEndRadius(kCCParticleStartRadiusEqualToEndRadius);
    ASSERT_TRUE(system->addParticle());
    // In radius mode the particle is drawn on its orbit 100 from the centre, here at (-100, 0).
    // Equal start and end radii leave no change per second, so orbitRadiusDelta is 0.
    system->update(0.1f);
    ASSERT_EQ(system->drawn.size(), 1u);
    EXPECT_NEAR(system->drawn[0].x, -100.f, 1e-3f);
    EXPECT_NEAR(system->drawn[0].y, 0.f, 1e-3f);
    EXPECT_EQ(system->particle(0).orbitRadiusDelta, 0.f);
}

TEST_F(ParticleSystemTest, GravityAndSizeChangeOverALife)
{
    RecordingSystem* system = restingSystem(1, 0);
    system->setGravity(CCPoint(0, -10));
    system->setLife(2);
    system->setStartSize(10);
    system->setEndSize(30);
    ASSERT_TRUE(system->addParticle());
    // One 1 s step adds gravity to the velocity before moving: the velocity becomes -10 and the
    // position moves by -10 × 1 = -10. Over half of the 2 s life, the size goes halfway from 10 to
    // 30, reaching 20.
    system->update(1.0f);
    const tCCParticle& p = system->particle(0);
    EXPECT_NEAR(p.velocity.y, -10.f, 1e-4f);
    EXPECT_NEAR(p.position.y, -10.f, 1e-4f);
    EXPECT_NEAR(p.size, 20.f, 1e-4f);
}

TEST_F(ParticleSystemTest, FreeParticlesStayInTheWorldAndGroupedOnesFollowTheNode)
{
    struct Case
    {
        int type;
        float drawnX; // after the node moved 10 to the right
    };
    // Free and relative particles keep the place where they were born, so after the node moves 10
    // to the right they are drawn 10 left of it. Grouped particles move with the node and stay at
    // 0.
    for (const Case& c :
         {Case{kCCPositionTypeFree, -10.f}, Case{kCCPositionTypeRelative, -10.f}, Case{kCCPositionTypeGrouped, 0.f}}) {
        SCOPED_TRACE(c.type);
        RecordingSystem* system = restingSystem(1, 0);
        system->setPositionType(c.type);
        ASSERT_TRUE(system->addParticle());
        system->setPosition(CCPoint(10, 0));
        system->update(0.f);
        ASSERT_EQ(system->drawn.size(), 1u);
        EXPECT_NEAR(system->drawn[0].x, c.drawnX, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, DeadParticlesAreReplacedByTheLastLiveOne)
{
    RecordingSystem* system = restingSystem(3, 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(system->addParticle());
        // Sizes 1, 2 and 3 label the slots so that the reorder after a death can be traced.
        system->particle(i).size = float(i + 1);
    }
    system->particle(0).lifeLeft = 0.f;
    // Particle 0 is dead, so the last live one (size 3) is copied into its slot and the count
    // drops to 2, leaving sizes 3 then 2.
    system->update(0.f);
    EXPECT_EQ(system->getParticleCount(), 2u);
    EXPECT_EQ(system->getParticleIndex(), 2u);
    EXPECT_EQ(system->particle(0).size, 3.f);
    EXPECT_EQ(system->particle(1).size, 2.f);
}

TEST_F(ParticleSystemTest, ResetKillsEveryLiveParticleInTheNextVisibleStep)
{
    RecordingSystem* system = restingSystem(4, 0);
    for (int i = 0; i < 4; ++i)
        system->addParticle();
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    // resetSystem reactivates emission and, as the checks below show, makes every live particle
    // die in the next visible step.
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    system->setVisible(false);
    system->update(0.f);
    EXPECT_EQ(system->getParticleCount(), 4u) << "hidden systems do not age their particles";
    system->setVisible(true);
    system->update(0.f);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, AutoRemoveLeavesTheParentWhenTheLastParticleDies)
{
    CCNode* parent = CCNode::create();
    RecordingSystem* system = restingSystem(2, 0);
    // With a 1 s life, both particles live after 0.5 s. After a further 0.6 s (1.1 s in all) both
    // have died, and auto-remove takes the system out of its parent.
    system->setLife(1);
    system->setAutoRemoveOnFinish(true);
    parent->addChild(system);
    system->addParticle();
    system->addParticle();
    system->update(0.5f);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    system->update(0.6f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, BlendFollowsTheTextureAndTheAdditiveSwitch)
{
    RecordingSystem* system = RecordingSystem::create(1);
    // Additive blending sets the destination factor to 1.
    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    EXPECT_EQ(system->getBlendFunc().dst, 1u);
    system->setBlendAdditive(false);
    EXPECT_FALSE(system->isBlendAdditive());
    EXPECT_EQ(system->getBlendFunc().src, 1u) << "no texture counts as premultiplied";
}

TEST_F(ParticleSystemTest, RandomValuesStayWithinMinusOneAndOne)
{
    // A fixed seed keeps the 1000 samples the same on every run. The checks expect the half-open
    // range [-1, 1).
    std::srand(7);
    for (int i = 0; i < 1000; ++i) {
        const float r = ccParticleRandomMinus1To1();
        ASSERT_GE(r, -1.f);
        ASSERT_LT(r, 1.f);
    }
}

} // namespace
