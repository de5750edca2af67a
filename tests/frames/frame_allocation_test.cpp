// Frames of an unchanged scene reuse their memory: after warm-up frames, the director's
// frames (with the toolkit's overlay, as in the client) make no heap allocation of the
// engine's own and none large enough for a mapping of its own (the GL driver's included). A
// heap that gives such blocks back after each frame takes page faults to grow again in the
// next.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCPointArray.h"
#include "engine/render/CCDrawNode.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCLabelAtlas.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCLayer.h"
#include "engine/render/CCParticleBatchNode.h"
#include "engine/render/CCParticleExamples.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTMXTiledMap.h"
#include "engine/runtime/CCDirector.h"
#include "host/Clock.h"
#include "host/ui/ScreenOverlay.h"
#include "tests/frames/AllocationCounter.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/DirectorWindow.h"
#include "tests/support/QuietApplication.h"
#include "tests/tilemap/TileMapTestSupport.h"

using namespace engine;

namespace {

testsupport::QuietApplication s_application;

constexpr int kWindow = 256;
constexpr int kWarmUpFrames = 30;
constexpr int kCountedFrames = 30;
constexpr int64_t kFrameMicros = 16667;

// A system the size of a game's effect, emitting so that its pool stays full.
CCParticleSystemQuad* fountain(unsigned int total)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::create();
    system->setTotalParticles(total);
    system->setTexture(ccParticleBuiltinTexture());
    system->setDuration(kCCParticleDurationInfinity);
    system->setEmitterMode(kCCParticleModeGravity);
    system->setPosition(CCPoint(kWindow / 2.f, kWindow / 2.f));
    system->setPosVar(CCPoint(60, 0));
    system->setLife(0.25f);
    system->setAngle(90);
    system->setAngleVar(60);
    system->setSpeed(100);
    system->setGravity(CCPoint(0, -100));
    system->setStartSize(8);
    system->setEndSize(kCCParticleStartSizeEqualToEndSize);
    system->setEmissionRate(float(total) / 0.25f);
    return system;
}

// Sprites turning for ever, so every frame places their quads anew.
void addTurningSprites(CCNode* parent, CCTexture2D* texture, int count)
{
    for (int i = 0; i < count; ++i) {
        CCSprite* sprite = texture ? CCSprite::createWithTexture(texture) : CCSprite::create();
        sprite->setTextureRect(CCRect(0, 0, 12, 12));
        sprite->setPosition(CCPoint(float(i * 37 % kWindow), float(i * 53 % kWindow)));
        sprite->runAction(CCRepeatForever::create(CCRotateBy::create(1.f, 360.f)));
        parent->addChild(sprite);
    }
}

CCNode* particleSystem()
{
    return fountain(1500);
}

CCNode* batchedParticles()
{
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(ccParticleBuiltinTexture());
    batch->addChild(fountain(1000));
    batch->addChild(fountain(500));
    return batch;
}

CCNode* spritesUnderALayer()
{
    CCLayer* layer = CCLayer::create();
    addTurningSprites(layer, nullptr, 300);
    return layer;
}

CCNode* spriteBatch()
{
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(ccParticleBuiltinTexture(), 0);
    addTurningSprites(batch, batch->getTexture(), 300);
    return batch;
}

CCNode* drawNode()
{
    CCDrawNode* node = CCDrawNode::create();
    for (int i = 0; i < 200; ++i) {
        const float y = float(i % kWindow);
        node->drawSegment(CCPoint(-10, y), CCPoint(kWindow + 10.f, kWindow - y), 2, ccColor4F{1, 0, 0, 1});
    }
    node->drawDot(CCPoint(kWindow / 2.f, kWindow / 2.f), 20, ccColor4F{0, 1, 0, 1});
    return node;
}

// A draw node a game redraws in every frame, with more or fewer shapes from one frame to the
// next: its buffers outgrow the driver's mapping threshold.
class RedrawnDrawNode : public CCDrawNode
{
  public:
    void update(float) override
    {
        clear();
        m_bLonger = !m_bLonger;
        const int segments = m_bLonger ? 1400 : 1000;
        for (int i = 0; i < segments; ++i) {
            const float y = float(i % kWindow);
            drawSegment(CCPoint(0, y), CCPoint(kWindow, kWindow - y), 1, ccColor4F{0, 0, 1, 1});
        }
    }

  private:
    bool m_bLonger = false;
};

CCNode* redrawnDrawNode()
{
    auto* node = new RedrawnDrawNode();
    node->init();
    node->autorelease();
    node->scheduleFrameUpdate();
    return node;
}

// A node drawing curves and circles with the drawing functions from its draw, as debug
// overlays and games' own nodes do in every frame.
class CurvesNode : public CCNode
{
  public:
    CurvesNode()
    {
        m_pPath = CCPointArray::create(4);
        for (int i = 0; i < 4; ++i)
            m_pPath->addControlPoint(CCPoint(40.f + 50 * i, 60.f + 30 * (i % 2)));
        m_pPath->retain();
    }
    ~CurvesNode() override { m_pPath->release(); }
    void draw() override
    {
        for (int i = 0; i < 20; ++i)
            ccDrawCircle(CCPoint(20.f + 10 * i, 200), 8, 0, 24, true);
        ccDrawQuadBezier(CCPoint(10, 10), CCPoint(128, 240), CCPoint(246, 10), 40);
        ccDrawCubicBezier(CCPoint(10, 120), CCPoint(80, 250), CCPoint(170, 0), CCPoint(246, 120), 40);
        ccDrawCatmullRom(m_pPath, 40);
    }

  private:
    CCPointArray* m_pPath;
};

CCNode* drawingFunctions()
{
    auto* node = new CurvesNode();
    node->autorelease();
    return node;
}

// A label of each kind that keeps its text: drawn from its texture or its quads alone.
CCNode* labels()
{
    const std::string folder = tilemaptest::freshFolder("frame-labels");
    spritetest::writePng(folder + "/digits.png", 80, 16, std::vector<uint8_t>(80 * 16 * 4, 255));
    CCNode* node = CCNode::create();
    CCLabelTTF* text = CCLabelTTF::create("Score 12345", "Helvetica", 20);
    text->setPosition(CCPoint(kWindow / 2.f, 200));
    node->addChild(text);
    CCLabelAtlas* digits = CCLabelAtlas::create("0123456789", (folder + "/digits.png").c_str(), 8, 16, '0');
    digits->setPosition(CCPoint(20, 100));
    node->addChild(digits);
    return node;
}

// A 64 x 64 map of 8 x 8 tiles scrolling to and fro, as a game's level does.
CCNode* scrollingTileMap()
{
    const std::string folder = tilemaptest::freshFolder("frame-tiles");
    std::vector<uint8_t> tiles;
    for (int i = 0; i < 32 * 8; ++i)
        tiles.insert(tiles.end(), {uint8_t(i * 8), 128, uint8_t(255 - i), 255});
    spritetest::writePng(folder + "/tiles.png", 32, 8, tiles);
    std::vector<uint32_t> gids(64 * 64);
    for (size_t i = 0; i < gids.size(); ++i)
        gids[i] = uint32_t(1 + i % 4);
    const std::string text = tilemaptest::mapDocument(
        "orientation=\"orthogonal\" width=\"64\" height=\"64\" tilewidth=\"8\" tileheight=\"8\"",
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles.png\"/></tileset>"
        "<layer name=\"ground\" width=\"64\" height=\"64\">" +
            tilemaptest::dataElement(gids, tilemaptest::Packing::Zlib) + "</layer>");
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(text.c_str(), folder.c_str());
    if (!map) {
        ADD_FAILURE() << "the map does not load";
        return CCNode::create();
    }
    map->runAction(CCRepeatForever::create(static_cast<CCActionInterval*>(CCSequence::createWithTwoActions(
        CCMoveBy::create(0.5f, CCPoint(-200, -200)), CCMoveBy::create(0.5f, CCPoint(200, 200))))));
    return map;
}

struct SceneCase
{
    const char* name;
    std::function<CCNode*()> content;
};

void PrintTo(const SceneCase& scene, std::ostream* out)
{
    *out << scene.name;
}

class FrameAllocationTest : public ::testing::TestWithParam<SceneCase>
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(testsupport::directorWindow(kWindow, kWindow), nullptr);
        // The client lays the toolkit's windows over every frame from launch on.
        host::ui::ScreenOverlay::install();
        host::Clock::useManual();
    }
    void TearDown() override
    {
        host::Clock::useRealTime();
        host::ui::ScreenOverlay::uninstall();
    }

    static void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            host::Clock::advanceMicros(kFrameMicros);
            CCDirector::sharedDirector()->mainLoop();
        }
    }
};

TEST_P(FrameAllocationTest, SteadyFramesAllocateNothing)
{
    if (!framealloc::canCount())
        GTEST_SKIP() << "a sanitizer's runtime owns the allocator in this build";
    CCScene* scene = CCScene::create();
    scene->addChild(GetParam().content());
    CCDirector* director = CCDirector::sharedDirector();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    runFrames(kWarmUpFrames);

    framealloc::startCounting();
    runFrames(kCountedFrames);
    const framealloc::AllocationCount count = framealloc::stopCounting();
    EXPECT_EQ(count.engine, 0u) << count.sites;
    EXPECT_EQ(count.mapped, 0u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameAllocationTest,
                         ::testing::Values(SceneCase{"ParticleSystem", particleSystem},
                                           SceneCase{"BatchedParticles", batchedParticles},
                                           SceneCase{"SpritesUnderALayer", spritesUnderALayer},
                                           SceneCase{"SpriteBatch", spriteBatch}, SceneCase{"DrawNode", drawNode},
                                           SceneCase{"RedrawnDrawNode", redrawnDrawNode},
                                           SceneCase{"DrawingFunctions", drawingFunctions}, SceneCase{"Labels", labels},
                                           SceneCase{"ScrollingTileMap", scrollingTileMap}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

} // namespace
