// Grid actions: installing and replacing grids, taking over a reused mesh, stopping, the
// amplitude wrappers' rates and reversal.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/CCActionGrid.h"
#include "engine/render/CCGrid.h"
#include "engine/runtime/CCNode.h"
#include "tests/grid/GridTestSupport.h"

using namespace engine;

namespace {

using GridActionTest = gridtest::WindowTest;

// Lifts every point by 10 × t and remembers the amplitude rates it was handed.
class LiftEffect : public CCGrid3DAction
{
  public:
    // Autoreleased like the engine's own factories, so the fixture's pool pop in TearDown frees
    // whatever nothing else holds.
    static LiftEffect* create(float duration, const CCSize& size)
    {
        auto* effect = new LiftEffect();
        effect->initWithGridSize(duration, size);
        effect->autorelease();
        return effect;
    }
    // Starts every vertex from its rest position, so repeated updates never pile up: on a 2 x 2
    // grid all 9 vertices get rest z + 10 × t, e.g. 10 at t = 1.
    void update(float t) override
    {
        for (int x = 0; x <= m_sGridSize.width; ++x) {
            for (int y = 0; y <= m_sGridSize.height; ++y) {
                ccVertex3F v = originalVertex(CCPoint(x, y));
                v.z += 10 * t;
                setVertex(CCPoint(x, y), v);
            }
        }
    }
    // Records each rate instead of applying it, so a test can compare the sequence an amplitude
    // wrapper hands down.
    void setAmplitudeRate(float rate) override { rates.push_back(rate); }
    std::vector<float> rates;
};

// A second start of the same size replaces the grid rather than reusing it, and switches the old
// one off.
TEST_F(GridActionTest, StartInstallsOrReplacesTheGrid)
{
    CCNode* node = CCNode::create();
    LiftEffect* first = LiftEffect::create(1, CCSize(2, 2));
    first->startWithTarget(node);
    CCGridBase* installed = node->getGrid();
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(installed->isActive());
    EXPECT_NE(dynamic_cast<CCGrid3D*>(installed), nullptr);

    // Kept alive here so the replaced grid can still be inspected after the node gives it up.
    installed->retain();
    LiftEffect::create(1, CCSize(2, 2))->startWithTarget(node);
    EXPECT_NE(node->getGrid(), installed) << "no reuse: a fresh grid";
    EXPECT_FALSE(installed->isActive());
    installed->release();

    // The plain action leaves the previous effect's grid in place and active.
    CCGridAction::create(1, CCSize(2, 2))->startWithTarget(node);
    EXPECT_TRUE(node->getGrid()->isActive()) << "a plain grid action installs nothing";
}

// The first effect leaves every z at 10; the reuse mark makes the second take that mesh as rest,
// so its update(1) gives 10 + 10 = 20 and spends the mark.
TEST_F(GridActionTest, ReusedGridKeepsTheDistortedMeshAsRest)
{
    CCNode* node = CCNode::create();
    LiftEffect* first = LiftEffect::create(1, CCSize(2, 2));
    first->startWithTarget(node);
    first->update(1);
    CCReuseGrid::create(1)->startWithTarget(node);
    CCGridBase* grid = node->getGrid();
    EXPECT_EQ(grid->getReuseGrid(), 1);

    LiftEffect* second = LiftEffect::create(1, CCSize(2, 2));
    second->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), grid);
    EXPECT_EQ(grid->getReuseGrid(), 0);
    second->update(1);
    EXPECT_FLOAT_EQ(second->vertex(CCPoint(1, 1)).z, 20);

    // Marked again, but the next effect asks for 3 x 3, so the 2 x 2 mesh cannot be reused.
    CCReuseGrid::create(1)->startWithTarget(node);
    LiftEffect::create(1, CCSize(3, 3))->startWithTarget(node);
    EXPECT_NE(node->getGrid(), grid) << "another size takes a grid of its own";
}

// On a node without a grid, neither stop nor reuse creates one; with a grid, stop only deactivates
// it.
TEST_F(GridActionTest, StopGridSwitchesOffAndLeavesTheGrid)
{
    CCNode* bare = CCNode::create();
    CCStopGrid::create()->startWithTarget(bare);
    CCReuseGrid::create(2)->startWithTarget(bare);
    EXPECT_EQ(bare->getGrid(), nullptr);

    CCNode* node = CCNode::create();
    LiftEffect::create(1, CCSize(2, 2))->startWithTarget(node);
    CCStopGrid::create()->startWithTarget(node);
    ASSERT_NE(node->getGrid(), nullptr);
    EXPECT_FALSE(node->getGrid()->isActive());
    CCReuseGrid::create(2)->startWithTarget(node);
    EXPECT_EQ(node->getGrid()->getReuseGrid(), 0) << "an inactive grid is not marked";
}

// With a rate of 1 the expected rates are t for accel, 1 − t for deccel, and a triangle peaking at
// 1 when t = 0.5 for accel-deccel.
TEST_F(GridActionTest, AmplitudeWrappersShapeTheRate)
{
    struct Case {
        const char* name;
        CCActionInterval* (*wrap)(CCAction*);
        std::vector<float> expected;  // at t = 0.25, 0.5, 0.75
    } cases[] = {
        {"accel-deccel", [](CCAction* a) -> CCActionInterval* { return CCAccelDeccelAmplitude::create(a, 1); },
         {0.5f, 1.0f, 0.5f}},
        {"accel", [](CCAction* a) -> CCActionInterval* { return CCAccelAmplitude::create(a, 1); },
         {0.25f, 0.5f, 0.75f}},
        {"deccel", [](CCAction* a) -> CCActionInterval* { return CCDeccelAmplitude::create(a, 1); },
         {0.75f, 0.5f, 0.25f}},
    };
    for (const Case& c : cases) {
        LiftEffect* effect = LiftEffect::create(1, CCSize(2, 2));
        CCActionInterval* wrapper = c.wrap(effect);
        ASSERT_NE(wrapper, nullptr) << c.name;
        wrapper->startWithTarget(CCNode::create());
        for (float t : {0.25f, 0.5f, 0.75f})
            wrapper->update(t);
        EXPECT_EQ(effect->rates, c.expected) << c.name;
        EXPECT_NE(wrapper->reverse(), nullptr) << c.name;
    }
    // Wrapping no action yields no wrapper.
    EXPECT_EQ(CCAccelAmplitude::create(nullptr, 1), nullptr);
}

// Reversed, the effect runs from its end state to rest: z is 10 at t = 0 and back to 0 at t = 1,
// with the duration of 2 kept.
TEST_F(GridActionTest, ReverseDrivesTheEffectBackwards)
{
    CCNode* node = CCNode::create();
    LiftEffect* effect = LiftEffect::create(2, CCSize(2, 2));
    CCActionInterval* reversed = effect->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getDuration(), 2);
    reversed->startWithTarget(node);
    reversed->update(0);
    EXPECT_FLOAT_EQ(effect->vertex(CCPoint(0, 0)).z, 10);
    reversed->update(1);
    EXPECT_FLOAT_EQ(effect->vertex(CCPoint(0, 0)).z, 0);
}

} // namespace
