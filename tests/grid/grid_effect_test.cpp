// The 3-D and tiled grid effects on a 480 x 320 window: flips, page turn, liquid, shaking
// ranges, the seeded shuffle, turn-off counts, fade-out sweeps and splits.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "engine/render/CCGrid.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCNode.h"
#include "tests/grid/GridTestSupport.h"

using namespace engine;

namespace {

using GridEffectTest = gridtest::WindowTest;

// Treats a tile as switched off when its corners collapse to x = 0 and the top-right y is 0; the
// other fields are not checked.
bool isOff(const ccQuad3& q)
{
    return q.bl.x == 0 && q.br.x == 0 && q.tl.x == 0 && q.tr.x == 0 && q.tr.y == 0;
}

// Compares only the bottom-left corner's x, y, z and the top-right x, y, which is enough to tell a
// moved or shrunk tile from its rest.
bool sameQuad(const ccQuad3& a, const ccQuad3& b)
{
    return a.bl.x == b.bl.x && a.bl.y == b.bl.y && a.tr.x == b.tr.x && a.tr.y == b.tr.y && a.bl.z == b.bl.z;
}

TEST_F(GridEffectTest, FlipPageTurnAndLiquidFormulas)
{
    CCNode* node = CCNode::create();
    CCFlipX3D* flip = CCFlipX3D::create(1);
    flip->startWithTarget(node);
    flip->update(0.5f);
    const ccVertex3F a = flip->vertex(CCPoint(0, 0));
    // At t = 0.5 the angle is π/4: cos(π/4) × 480 ≈ 339.4, so the left edge moves to 480 − 339.4 ≈
    // 140.6 and the two edges sit at z = ±120.
    EXPECT_NEAR(a.x, 480 - std::cos(3.1415927f / 4) * 480, 0.01);
    EXPECT_NEAR(a.x, 140.6, 0.1);
    EXPECT_FLOAT_EQ(a.z, 120);
    EXPECT_FLOAT_EQ(flip->vertex(CCPoint(1, 1)).z, -120);
    // A 2 x 1 grid is refused by initWithSize.
    EXPECT_FALSE(CCFlipX3D::create(1)->initWithSize(CCSize(2, 1), 1));

    // At t = 0 the page has not curled: each vertex keeps its rest x and y and is only lifted to z
    // = 0.5.
    CCPageTurn3D* page = CCPageTurn3D::create(1, CCSize(4, 4));
    page->startWithTarget(node);
    page->update(0);
    for (const CCPoint& p : {CCPoint(0, 0), CCPoint(2, 3), CCPoint(4, 4)}) {
        const ccVertex3F v = page->vertex(p), o = page->originalVertex(p);
        EXPECT_NEAR(v.x, o.x, 0.01);
        EXPECT_NEAR(v.y, o.y, 0.01);
        EXPECT_FLOAT_EQ(v.z, 0.5f);
    }

    // On a 1 x 1 grid every vertex lies on the border, and liquid is expected to leave all four in
    // place.
    CCLiquid* liquid = CCLiquid::create(1, CCSize(1, 1), 3, 40);
    liquid->startWithTarget(node);
    liquid->update(0.3f);
    for (const CCPoint& p : {CCPoint(0, 0), CCPoint(1, 0), CCPoint(0, 1), CCPoint(1, 1)}) {
        EXPECT_FLOAT_EQ(liquid->vertex(p).x, liquid->originalVertex(p).x);
        EXPECT_FLOAT_EQ(liquid->vertex(p).y, liquid->originalVertex(p).y);
    }
}

TEST_F(GridEffectTest, ZeroRangesDoNotMove)
{
    CCNode* node = CCNode::create();
    // A range of 0 gives no offset, so the centre vertex of the 2 x 2 grid stays at 480 / 2 = 240.
    CCShaky3D* shaky = CCShaky3D::create(1, CCSize(2, 2), 0, true);
    shaky->startWithTarget(node);
    shaky->update(0.5f);
    EXPECT_FLOAT_EQ(shaky->vertex(CCPoint(1, 1)).x, 240);
    CCShakyTiles3D* tiles = CCShakyTiles3D::create(1, CCSize(2, 2), 0, true);
    tiles->startWithTarget(node);
    tiles->update(0.5f);
    EXPECT_TRUE(sameQuad(tiles->tile(CCPoint(1, 1)), tiles->originalTile(CCPoint(1, 1))));
}

// Two runs with seed 5 must give the same layout, and at t = 1 each tile must sit exactly on a
// cell.
TEST_F(GridEffectTest, SeededShuffleRepeatsAndEndsOnWholeCells)
{
    std::vector<float> first, second;
    for (std::vector<float>* out : {&first, &second}) {
        CCNode* node = CCNode::create();
        CCShuffleTiles* shuffle = CCShuffleTiles::create(1, CCSize(4, 3), 5);
        shuffle->startWithTarget(node);
        shuffle->update(1);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                const ccQuad3 q = shuffle->tile(CCPoint(i, j));
                out->push_back(q.bl.x);
                out->push_back(q.bl.y);
                // Cells of a 4-column grid are 480 / 4 = 120 wide, so a whole-cell position leaves
                // no remainder.
                EXPECT_EQ(std::fmod(q.bl.x, 120.f), 0.f);
            }
        }
    }
    EXPECT_EQ(first, second);
}

TEST_F(GridEffectTest, TurnOffAndFadeOutCounts)
{
    CCNode* node = CCNode::create();
    CCTurnOffTiles* turnOff = CCTurnOffTiles::create(1, CCSize(4, 4));
    turnOff->startWithTarget(node);
    turnOff->update(0.5f);
    int off = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            off += isOff(turnOff->tile(CCPoint(i, j)));
    // At half time half of the 16 tiles, 8, are expected off.
    EXPECT_EQ(off, 8);

    CCFadeOutTRTiles* fade = CCFadeOutTRTiles::create(1, CCSize(4, 4));
    fade->startWithTarget(node);
    fade->update(0.5f);
    // At t = 0.5 tile (0, 0) is gone, (2, 2) is untouched, and (1, 1) has shrunk so its
    // bottom-left moved right.
    EXPECT_TRUE(isOff(fade->tile(CCPoint(0, 0))));
    EXPECT_TRUE(sameQuad(fade->tile(CCPoint(2, 2)), fade->originalTile(CCPoint(2, 2))));
    const ccQuad3 shrunk = fade->tile(CCPoint(1, 1));
    EXPECT_GT(shrunk.bl.x, fade->originalTile(CCPoint(1, 1)).bl.x);

    CCFadeOutBLTiles* bl = CCFadeOutBLTiles::create(1, CCSize(4, 4));
    bl->startWithTarget(node);
    // Even at t = 0.9 the bottom-left sweep leaves tile (0, 0) at rest.
    bl->update(0.9f);
    EXPECT_TRUE(sameQuad(bl->tile(CCPoint(0, 0)), bl->originalTile(CCPoint(0, 0))));
}

TEST_F(GridEffectTest, SplitRowsMoveAlternately)
{
    CCNode* node = CCNode::create();
    CCSplitRows* split = CCSplitRows::create(1, 3);
    split->startWithTarget(node);
    split->update(1);
    // At t = 1 rows alternate by a full window width: rows 0 and 2 end at −480, row 1 at +480.
    EXPECT_FLOAT_EQ(split->tile(CCPoint(0, 0)).bl.x, -480);
    EXPECT_FLOAT_EQ(split->tile(CCPoint(0, 1)).bl.x, 480);
    EXPECT_FLOAT_EQ(split->tile(CCPoint(0, 2)).bl.x, -480);
}

TEST_F(GridEffectTest, WavesChangeTheDrawnImage)
{
    CCNode* node = CCNode::create();
    // The red sprite is 200 wide centred on 240, spanning x 140 to 340, so column 145 lies 5 px
    // inside its left edge.
    node->addChild(gridtest::solidSprite(240, 160, 200, 320, ccColor3B{255, 0, 0}));
    CCWaves* waves = CCWaves::create(1, CCSize(16, 16), 1, 60, false, true);
    waves->startWithTarget(node);
    waves->update(0.25f);
    node->visit();
    int changed = 0;
    for (int y = 0; y < 320; y += 20)
        changed += !gridtest::isColour(gridtest::pixelAt(145, y), 255, 0, 0);
    EXPECT_GT(changed, 0) << "the red band's left edge bends";
}

// Sizes at each kind's vertex bound (16-bit indices) and past it: an effect is made exactly
// when its grid could be, so none walks a mesh that was never built.
TEST_F(GridEffectTest, EffectsRefuseSizesTheirGridRefuses)
{
    // The bounds come from 16-bit indices: a 255 x 255 mesh has 256 × 256 = 65536 vertices while
    // 256 x 255 has 257 × 256 = 65792; tiles use 4 corners each, so 128 × 128 × 4 = 65536 fits and
    // 129 × 128 × 4 = 66048 does not.
    struct Case
    {
        const char* name;
        CCSize size;
        bool made;
    };
    const Case meshCases[] = {
        {"shared vertices at the bound", CCSize(255, 255), true},
        {"one column past it", CCSize(256, 255), false},
        {"300 x 300", CCSize(300, 300), false},
        {"vast", CCSize(100000, 100000), false},
        {"not a number", CCSize(NAN, 2), false},
        {"below one cell", CCSize(0, 4), false},
    };
    for (const Case& c : meshCases) {
        SCOPED_TRACE(c.name);
        // fits must give the same answer as each effect's create for that size.
        EXPECT_EQ(CCGrid3D::fits(c.size), c.made);
        EXPECT_EQ(CCWaves3D::create(1, c.size, 1, 1) != nullptr, c.made);
        EXPECT_EQ(CCRipple3D::create(1, c.size, CCPoint(0, 0), 10, 1, 1) != nullptr, c.made);
        EXPECT_EQ(CCPageTurn3D::create(1, c.size) != nullptr, c.made);
    }
    const Case tileCases[] = {
        {"tile corners at the bound", CCSize(128, 128), true},
        {"one column past it", CCSize(129, 128), false},
        {"200 x 100", CCSize(200, 100), false},
        {"vast", CCSize(100000, 100000), false},
    };
    for (const Case& c : tileCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CCTiledGrid3D::fits(c.size), c.made);
        EXPECT_EQ(CCWavesTiles3D::create(1, c.size, 1, 1) != nullptr, c.made);
        EXPECT_EQ(CCShuffleTiles::create(1, c.size, 1) != nullptr, c.made);
        EXPECT_EQ(CCTurnOffTiles::create(1, c.size) != nullptr, c.made);
    }
    EXPECT_EQ(CCSplitCols::create(1, 20000), nullptr);
}

} // namespace
