// CCParticleSystemQuad: the quad of each particle (corners, colour, texture coordinates), one
// draw of the live particles only, read back from the frame, and growing the pool.
#include <gtest/gtest.h>

#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"
#include "tests/particles/ParticleTestSupport.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using particletest::OpenQuadSystem;

namespace {

// Drives CCParticleSystemQuad through OpenQuadSystem, whose particles can be added and edited by
// hand and whose atlas can be read. The tests check the quads that update writes into that atlas
// and what one visit draws. stillSystem builds a system that draws a white texture opaquely with
// long-lived, fixed-size particles, so a particle's position maps straight to surface pixels. quad
// reads one quad back. Each test edits particles, calls update(0) to rebuild the quads without
// moving anything, then reads the atlas or the pixels of the prepared surface.
class ParticleQuadTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        white = particletest::whiteTexture("particle-quads");
        ASSERT_NE(white, nullptr);
    }

    // A system of still, opaque white particles of the given size placed by hand.
    OpenQuadSystem* stillSystem(unsigned int total)
    {
        OpenQuadSystem* system = OpenQuadSystem::create(total);
        system->setTexture(white);
        // The opaque pair keeps the blend from mixing in the background, so each covered pixel
        // reads back as the particle's white.
        system->setBlendFunc(ccBlendFunc{1, 0}); // opaque
        // A life of 100 outlasts every step these tests take, so a particle dies only when a test
        // sets its lifeLeft.
        system->setLife(100);
        system->setStartSize(2);
        system->setEndSize(kCCParticleStartSizeEqualToEndSize);
        system->setStartColor(ccColor4F{1, 1, 1, 1});
        system->setEndColor(ccColor4F{1, 1, 1, 1});
        system->setPositionType(kCCPositionTypeGrouped);
        return system;
    }

    const ccV3F_C4B_T2F_Quad& quad(OpenQuadSystem* system, unsigned int index)
    {
        // Returns a reference into the atlas, so it shows whatever the latest update wrote for
        // that pool slot.
        return system->getOwnAtlas()->getQuads()[index];
    }

    CCTexture2D* white = nullptr;
};

TEST_F(ParticleQuadTest, ARotatedParticleTurnsItsQuadClockwise)
{
    OpenQuadSystem* system = stillSystem(1);
    ASSERT_TRUE(system->addParticle());
    tCCParticle& p = system->particle(0);
    p.position = CCPoint(0, 0);
    p.size = 10;
    // Size 10 puts the corners 5 either side of the centre. A 90 degree clockwise turn carries
    // bottom-left (-5,-5) to (-5,5) and top-right (5,5) to (5,-5).
    p.rotation = 90;
    system->update(0.f);
    EXPECT_NEAR(quad(system, 0).bl.vertices.x, -5.f, 1e-4f);
    EXPECT_NEAR(quad(system, 0).bl.vertices.y, 5.f, 1e-4f);
    EXPECT_NEAR(quad(system, 0).tr.vertices.x, 5.f, 1e-4f);
    EXPECT_NEAR(quad(system, 0).tr.vertices.y, -5.f, 1e-4f);

    p.rotation = 0;
    // Unrotated at (10,20), bottom-left x is 10 - 5 = 5 and top-right y is 20 + 5 = 25.
    p.position = CCPoint(10, 20);
    system->update(0.f);
    EXPECT_EQ(quad(system, 0).bl.vertices.x, 5.f);
    EXPECT_EQ(quad(system, 0).tr.vertices.y, 25.f);
}

TEST_F(ParticleQuadTest, ColoursArePremultipliedWhenOpacityModifiesRGB)
{
    OpenQuadSystem* system = stillSystem(1);
    system->addParticle();
    system->particle(0).colour = ccColor4F{1.0f, 0.5f, 2.0f, 0.5f}; // fading colours may overshoot
    for (bool premultiply : {false, true}) {
        SCOPED_TRACE(premultiply);
        system->setOpacityModifyRGB(premultiply);
        system->update(0.f);
        const ccColor4B c = quad(system, 0).tl.colors;
        // Without premultiplying, r = 1 × 255 and g = 0.5 × 255 = 127.5, which becomes 127. With
        // it, each channel is first scaled by alpha 0.5, giving 127 and 63. Blue 2.0 clamps to 255
        // either way, and alpha stays 0.5 × 255 → 127.
        EXPECT_EQ(c.r, premultiply ? 127 : 255);
        EXPECT_EQ(c.g, premultiply ? 63 : 127);
        EXPECT_EQ(c.b, 255);
        EXPECT_EQ(c.a, 127);
    }
}

TEST_F(ParticleQuadTest, TextureCoordinatesCoverTheRectangle)
{
    OpenQuadSystem* system = stillSystem(2);
    // The expected values imply a texture 4 pixels wide and high: x from 1 to 3 maps to u from
    // 0.25 to 0.75, and the full height maps v from 1 at the bottom to 0 at the top. Both slots
    // are checked although no particle was added, since the rect is written into every quad of the
    // pool.
    system->setTextureWithRect(white, CCRect(1, 0, 2, 4));
    for (unsigned int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(quad(system, i).bl.texCoords.u, 0.25f);
        EXPECT_FLOAT_EQ(quad(system, i).br.texCoords.u, 0.75f);
        EXPECT_FLOAT_EQ(quad(system, i).bl.texCoords.v, 1.f);
        EXPECT_FLOAT_EQ(quad(system, i).tl.texCoords.v, 0.f);
    }
}

TEST_F(ParticleQuadTest, OneDrawShowsTheLiveParticlesOnly)
{
    OpenQuadSystem* system = stillSystem(20);
    for (unsigned int i = 0; i < 20; ++i) {
        ASSERT_TRUE(system->addParticle());
        // Particle i sits at x = 2 + 3i, with the first ten on row 10 and the rest on row 40, so
        // each particle covers pixels of its own.
        system->particle(i).position = CCPoint(2.f + 3.f * i, i < 10 ? 10.f : 40.f);
    }
    // The first update writes quads for all twenty. The second update removes the ten dead ones
    // and leaves the particle index at 10.
    system->update(0.f);
    for (unsigned int i = 10; i < 20; ++i)
        system->particle(i).lifeLeft = 0.f; // the last ten die in the next step
    system->update(0.f);
    EXPECT_EQ(system->getParticleIndex(), 10u);

    // g_uNumberOfDraws counts draw calls, so one visit must issue exactly one call for all ten
    // live particles.
    const unsigned int drawsBefore = g_uNumberOfDraws;
    system->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    for (unsigned int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_PIXEL_NEAR(spritetest::pixelAt(2 + 3 * i, 10), 255, 255, 255, 2);
    }
    // The dead particles' old quads are still in the buffer, beyond what the draw covers.
    for (unsigned int i = 10; i < 20; ++i)
        EXPECT_PIXEL_NEAR(spritetest::pixelAt(2 + 3 * i, 40), 0, 0, 0, 2);
}

TEST_F(ParticleQuadTest, ASystemWithoutTextureDrawsNothing)
{
    // Built directly rather than through stillSystem, so it has no texture set.
    OpenQuadSystem* system = OpenQuadSystem::create(2);
    system->addParticle();
    system->update(0.f);
    const unsigned int drawsBefore = g_uNumberOfDraws;
    system->visit();
    // With no texture, the visit issues no draw call at all.
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
}

TEST_F(ParticleQuadTest, GrowingThePoolKeepsTheTextureAndResetsTheSystem)
{
    OpenQuadSystem* system = stillSystem(4);
    system->addParticle();
    // Growing reallocates the atlas to 30 slots and gives the new quads texture coordinates over
    // the whole texture, so slot 29's bottom-right u is 1.
    system->setTotalParticles(30);
    EXPECT_EQ(system->getTotalParticles(), 30u);
    EXPECT_EQ(system->getOwnAtlas()->getCapacity(), 30u);
    EXPECT_FLOAT_EQ(quad(system, 29).br.texCoords.u, 1.f);
    // Resizing also empties the pool: the particle added before it is gone after the next update.
    system->update(0.f);
    EXPECT_EQ(system->getParticleCount(), 0u);

    system->setTotalParticles(10);
    EXPECT_EQ(system->getTotalParticles(), 10u);
    EXPECT_EQ(system->getOwnAtlas()->getCapacity(), 30u) << "shrinking keeps the allocation";
    // 20000 is above kMaxParticles, so the call is refused and the count stays at 10.
    system->setTotalParticles(20000);
    EXPECT_EQ(system->getTotalParticles(), 10u) << "beyond 16-bit indices";
}

TEST_F(ParticleQuadTest, InitialisationRefusesMoreParticlesThanIndicesAddress)
{
    // Made with new rather than create, so the test releases it itself after unscheduling the
    // update.
    auto* system = new CCParticleSystemQuad();
    EXPECT_FALSE(system->initWithTotalParticles(CCParticleSystem::kMaxParticles + 1));
    system->unscheduleUpdate();
    system->release();
}

} // namespace
