// CCParticleBatchNode: runs of quads in child order, reordering, removal handing a system back
// its own buffers, the 16-bit limit, and one draw for several systems read back from the frame.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/render/CCParticleBatchNode.h"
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

// The batch starts with room for 10 quads; adding larger systems grows its atlas, 350 in the
// z-order test.
class ParticleBatchNodeTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        white = particletest::whiteTexture("particle-batch");
        ASSERT_NE(white, nullptr);
        batch = CCParticleBatchNode::createWithTexture(white, 10);
        ASSERT_NE(batch, nullptr);
    }

    // A life of 100 keeps hand-placed particles alive through update(0); equal start and end sizes
    // and white colours keep each quad a fixed white 2 × 2 square.
    OpenQuadSystem* system(unsigned int total)
    {
        OpenQuadSystem* s = OpenQuadSystem::create(total);
        s->setTexture(white);
        s->setLife(100);
        s->setStartSize(2);
        s->setEndSize(kCCParticleStartSizeEqualToEndSize);
        s->setStartColor(ccColor4F{1, 1, 1, 1});
        s->setEndColor(ccColor4F{1, 1, 1, 1});
        return s;
    }

    // getChildren is in z order, so index 0 is the lowest z.
    CCParticleSystem* child(unsigned int index)
    {
        return static_cast<CCParticleSystem*>(batch->getChildren()->objectAtIndex(index));
    }

    CCTexture2D* white = nullptr;
    CCParticleBatchNode* batch = nullptr;
};

TEST_F(ParticleBatchNodeTest, ChildrenTakeRunsInZOrder)
{
    OpenQuadSystem* first = system(100);
    OpenQuadSystem* second = system(50);
    OpenQuadSystem* third = system(200);
    batch->addChild(first, 0);
    batch->addChild(second, 0);
    // z -1 puts third first. Runs follow child order: third 0–199, first 200–299, second 300–349,
    // 350 quads in all.
    batch->addChild(third, -1);
    ASSERT_EQ(batch->getChildrenCount(), 3u);
    EXPECT_EQ(child(0), third);
    EXPECT_EQ(child(1), first);
    EXPECT_EQ(child(2), second);
    EXPECT_EQ(third->getBatchIndex(), 0u);
    EXPECT_EQ(first->getBatchIndex(), 200u);
    EXPECT_EQ(second->getBatchIndex(), 300u);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 350u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 350u);
    EXPECT_EQ(first->getBatchNode(), batch);
    EXPECT_EQ(first->getOwnAtlas(), nullptr) << "a batched system gives up its own buffers";
    // quadIndex counts within the system's own run, not from its batch index of 200.
    EXPECT_EQ(first->particle(99).quadIndex, 99u);
}

TEST_F(ParticleBatchNodeTest, ReorderingMovesTheRunAndRenumbers)
{
    OpenQuadSystem* a = system(10);
    OpenQuadSystem* b = system(20);
    OpenQuadSystem* c = system(30);
    // The runs start as a 0–9, b 10–29 and c 30–59.
    batch->addChild(a, 0);
    batch->addChild(b, 1);
    batch->addChild(c, 2);
    b->addParticle();
    b->particle(0).position = CCPoint(7, 7);
    b->update(0.f);
    // A size-2 particle at x = 7 puts the top-left corner at 7 − 1 = 6, in quad 10, the first of
    // b's run.
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[10].tl.vertices.x, 6.f);

    // Moving b to z 5 puts it after c: c's run becomes 10–39 and b's becomes 40–59, and b's quad
    // contents move with it.
    batch->reorderChild(b, 5);
    EXPECT_EQ(child(2), b);
    EXPECT_EQ(b->getZOrder(), 5);
    EXPECT_EQ(a->getBatchIndex(), 0u);
    EXPECT_EQ(c->getBatchIndex(), 10u);
    EXPECT_EQ(b->getBatchIndex(), 40u);
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[40].tl.vertices.x, 6.f);
}

TEST_F(ParticleBatchNodeTest, RemovalHandsTheSystemItsOwnBuffersAndTheBatchTexture)
{
    OpenQuadSystem* a = system(10);
    OpenQuadSystem* b = system(20);
    batch->addChild(a);
    batch->addChild(b);
    // The extra reference keeps b alive after removeChild without cleanup; the release at the end
    // balances it.
    b->retain();
    batch->removeChild(a, true);
    batch->removeChild(b, false);
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(b->getBatchNode(), nullptr);
    ASSERT_NE(b->getOwnAtlas(), nullptr);
    // The system's own atlas is sized to its 20 particles, and its texture is still the batch's.
    EXPECT_EQ(b->getOwnAtlas()->getCapacity(), 20u);
    EXPECT_EQ(b->getTexture(), white);
    b->release();
}

TEST_F(ParticleBatchNodeTest, RefusesWhatItCannotDraw)
{
    // At 4 vertices a quad, 16000 quads need indices up to 63999. Another 1000 would pass 65535,
    // the largest 16-bit index, so the second system is refused.
    batch->addChild(system(16000));
    batch->addChild(system(1000));
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    // A plain node and null are refused too.
    batch->addChild(CCNode::create());
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    batch->addChild(nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 16000u);
}

TEST_F(ParticleBatchNodeTest, ABatchedSystemKeepsItsParticleCount)
{
    OpenQuadSystem* a = system(10);
    batch->addChild(a);
    // A batched system refuses a new particle count.
    a->setTotalParticles(50);
    EXPECT_EQ(a->getTotalParticles(), 10u);
}

TEST_F(ParticleBatchNodeTest, DeadParticlesCollapseTheirQuads)
{
    OpenQuadSystem* a = system(4);
    batch->addChild(a);
    a->addParticle();
    a->addParticle();
    a->particle(0).position = CCPoint(20, 20);
    a->particle(1).position = CCPoint(30, 30);
    a->update(0.f);
    // A life of 0 kills particle 0 on the next step.
    a->particle(0).lifeLeft = 0.f;
    a->update(0.f);
    EXPECT_EQ(a->getParticleCount(), 1u);
    // Quad 0 belonged to the dead particle and is collapsed to the origin.
    const ccV3F_C4B_T2F_Quad& dead = batch->getTextureAtlas()->getQuads()[0];
    EXPECT_EQ(dead.tr.vertices.x, 0.f);
    EXPECT_EQ(dead.tr.vertices.y, 0.f);
    // The survivor moved into slot 0 of the pool and keeps drawing into its own quad.
    EXPECT_EQ(a->particle(0).quadIndex, 1u);
    EXPECT_EQ(a->particle(1).quadIndex, 0u);
}

TEST_F(ParticleBatchNodeTest, OneDrawForAllSystemsAtTheirPositions)
{
    OpenQuadSystem* a = system(2);
    OpenQuadSystem* b = system(2);
    a->setPosition(CCPoint(10, 10));
    b->setPosition(CCPoint(40, 40));
    batch->addChild(a);
    batch->addChild(b);
    // Blending {1, 0} makes the drawn pixels exactly white.
    batch->setBlendFunc(ccBlendFunc{1, 0});
    for (OpenQuadSystem* s : {a, b}) {
        // Grouped positions are relative to the system, so each particle at (0, 0) draws at its
        // system's (10, 10) or (40, 40).
        s->setPositionType(kCCPositionTypeGrouped);
        s->addParticle();
        s->particle(0).position = CCPoint(0, 0);
        s->update(0.f);
    }
    const unsigned int drawsBefore = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(10, 10), 255, 255, 255, 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(40, 40), 255, 255, 255, 2);
    // The midpoint between the two systems stays black.
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(25, 25), 0, 0, 0, 2);
}

} // namespace
