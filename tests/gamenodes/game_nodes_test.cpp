// The game's nodes and actions natively: the stroked label's layout, rebuilds and outline
// pixels, the number label's size and drawn cells, the vertex-z and orbit-camera actions, the
// point list and the shader helper's cache and refusals.
#include <GLES2/gl2.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCTexture2D.h"
#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCDirector.h"
#include "game/CCLabelTTFStroke.h"
#include "game/CCPointList.h"
#include "game/GFShaderManager.h"
#include "game/PageText.h"
#include "game/ZelActionCamera.h"
#include "game/ZelNumLabel.h"
#include "game/ZelVertexZ.h"
#include "tests/gamenodes/game_nodes_support.h"
#include "tests/luascene/luascene_support.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Glyphs of a fixed size, so the laid-out text has exact dimensions.
class FixedGlyphText : public PageText
{
  public:
    static FixedGlyphText* create(float width, float height)
    {
        auto* text = new FixedGlyphText();
        text->m_width = width;
        text->m_height = height;
        text->init();
        // Autoreleased like the engine's create functions, so the pool ends it unless something
        // retains it.
        text->autorelease();
        return text;
    }

  protected:
    // Every glyph, whatever its text, is a 32 x 32 texture with no pixel data whose content size
    // is m_width x m_height, so "abcd" at 30 x 30 lays out as 120 x 30.
    CCTexture2D* renderGlyph(const std::string&) override
    {
        auto* texture = new CCTexture2D();
        texture->autorelease();
        texture->initWithPixelData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 32, 32, CCSize(m_width, m_height));
        return texture;
    }

  private:
    float m_width = 0, m_height = 0;
};

// A label laying its text out with 30 x 30 glyphs; counts its rebuilds.
class FixedLabel : public CCLabelTTFStroke
{
  public:
    static FixedLabel* create()
    {
        auto* label = new FixedLabel();
        label->initWithString();
        label->autorelease();
        return label;
    }
    // layouts counts createLayout calls, so the tests can tell how often the label rebuilt its
    // text.
    int layouts = 0;
    // Points to the autoreleased text from the last rebuild; it lives only until the pool drains.
    PageText* lastLayout = nullptr;

  protected:
    PageText* createLayout() override
    {
        ++layouts;
        return lastLayout = FixedGlyphText::create(30, 30);
    }
};

class GameNodesTest : public luascene::SceneTest
{
  protected:
    void TearDown() override
    {
        // Clears actions so none started here is stepped by the next test's frames.
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        luascene::SceneTest::TearDown();
    }
};

TEST_F(GameNodesTest, StrokedLabelPlacesItsTextInsideItsDimensions)
{
    struct Case
    {
        CCSize dimensions;
        int h, v;
        CCPoint at;
        CCSize size;
    };
    // The 4 glyphs make 120 x 30 of text, leaving 80 x 20 spare in 200 x 50. Code 1 centres it at
    // (40, 10), 0 puts it left and top at (0, 20), and 2 puts it right and bottom at (80, 0).
    const Case cases[] = {
        {CCSize(200, 50), 1, 1, CCPoint(40, 10), CCSize(200, 50)},
        {CCSize(200, 50), 0, 0, CCPoint(0, 20), CCSize(200, 50)},
        {CCSize(200, 50), 2, 2, CCPoint(80, 0), CCSize(200, 50)},
        {CCSize(200, 50), 7, 7, CCPoint(0, 0), CCSize(200, 50)}, // unknown codes: left, bottom
        {CCSize(0, 0), 1, 1, CCPoint(0, 0), CCSize(120, 30)},    // no dimensions: the text's size
    };
    for (const Case& c : cases) {
        FixedLabel* label = FixedLabel::create();
        label->setStrokeSize(0); // plain text: exactly the glyphs' size
        label->setDimensions(c.dimensions);
        label->setHorizontalAlignment(c.h);
        label->setVerticalAlignment(c.v);
        label->setString("abcd");
        // getRenderNode returns the node holding the laid-out text, whose position is the
        // alignment offset.
        CCNode* render = label->getRenderNode();
        ASSERT_NE(render, nullptr);
        EXPECT_EQ(render->getPositionX(), c.at.x) << c.h;
        EXPECT_EQ(render->getPositionY(), c.at.y) << c.v;
        EXPECT_EQ(label->getContentSize().width, c.size.width);
        EXPECT_EQ(label->getContentSize().height, c.size.height);
        // The render node is the label's one child.
        EXPECT_EQ(label->getChildrenCount(), 1u);
        EXPECT_EQ(label->getAnchorPoint().x, 0.5f);
    }
}

TEST_F(GameNodesTest, StrokedLabelRebuildsOncePerFrameAndOnlyForChanges)
{
    FixedLabel* label = FixedLabel::create();
    label->setStrokeSize(0);
    label->setString("ab");
    EXPECT_EQ(label->layouts, 1) << "setString rebuilds at once";
    label->setString("ab");
    EXPECT_EQ(label->layouts, 1) << "the same text changes nothing";

    // The setters below only mark the label, and the next visit rebuilds once for all of them; the
    // second visit finds nothing to redo.
    label->setFontSize(30);
    label->setStrokeSize(0);
    label->setColor(ccColor3B{1, 2, 3});
    EXPECT_EQ(label->layouts, 1) << "other setters wait for the next visit";
    label->visit();
    label->visit();
    EXPECT_EQ(label->layouts, 2) << "three changes, one rebuild";

    // A null string reads back as empty and removes the render node, but the content size stays at
    // 60, the width "ab" had with 30-pixel glyphs.
    label->setString(nullptr);
    EXPECT_STREQ(label->getString(), "");
    EXPECT_EQ(label->getRenderNode(), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 0u) << "empty text shows nothing";
    EXPECT_EQ(label->getContentSize().width, 60.0f) << "and keeps the content size";
}

TEST_F(GameNodesTest, StrokedLabelPassesTheLargestFontSizeOnUnchanged)
{
    // The size is kept as a float, which holds INT_MAX only as 2^31: one past the int range.
    FixedLabel* label = FixedLabel::create();
    label->setFontSize(INT_MAX);
    label->setString("ab");
    ASSERT_NE(label->lastLayout, nullptr);
    // The layout must receive INT_MAX itself; converting the float's 2^31 straight back would
    // leave the int range.
    EXPECT_EQ(label->lastLayout->getFontSize(), INT_MAX);
}

TEST_F(GameNodesTest, StrokedLabelDrawsAnOutlineAroundTheFill)
{
    auto* scene = CCScene::create();
    auto* label = CCLabelTTFStroke::create();
    label->setFontSize(60);
    label->setStrokeColor(ccColor3B{255, 0, 0});
    label->setStrokeSize(2);
    label->setString("I");
    label->setPosition(CCPoint(320, 480));
    scene->addChild(label);
    gamenodes::runScene(scene);
    luascene::drawFrame();

    // One row through the middle of the letter: the first and last lit pixels are the
    // outline's red, with the white fill between them.
    const int y = luascene::kLetterbox + 480;
    // 240 pixels from x = 200 span 200 to 439, around the label at x = 320.
    const std::vector<uint8_t> row = gamenodes::readRow(200, y, 240);
    int first = -1, last = -1, white = 0;
    for (int x = 0; x < 240; ++x) {
        const uint8_t* p = &row[x * 4];
        // What passes has red or green of at least 150: the outline's red or the fill's white.
        if (p[0] < 150 && p[1] < 150) // background and antialiased edges
            continue;
        if (first < 0)
            first = x;
        last = x;
        // A pixel counts as fill only when all three channels exceed 200, which the red outline
        // never reaches in green.
        white += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
    ASSERT_GE(first, 0) << "the label drew nothing";
    EXPECT_GT(row[first * 4], 150);
    EXPECT_LT(row[first * 4 + 1], 100) << "the left edge is the red outline";
    EXPECT_GT(row[last * 4], 150);
    EXPECT_LT(row[last * 4 + 1], 100) << "the right edge is the red outline";
    EXPECT_GT(white, 0) << "the white fill lies between";
}

TEST_F(GameNodesTest, NumberLabelSizesItselfAndDrawsTheCellsOfItsDigits)
{
    const std::string strip = gamenodes::digitStrip();
    // 10 is the cell width, so two digits make 20 x 20 from the strip's 20 rows.
    auto* label = ZelNumLabel::create(strip.c_str(), 10);
    ASSERT_NE(label->getTexture(), nullptr);
    label->addNum(3);
    label->addNum(7);
    EXPECT_EQ(label->getContentSize().width, 20.0f);
    EXPECT_EQ(label->getContentSize().height, 20.0f);

    auto* scene = CCScene::create();
    label->setPosition(CCPoint(100, 100));
    scene->addChild(label);
    gamenodes::runScene(scene);
    luascene::drawFrame();
    const int y = luascene::kLetterbox + 110;
    // The samples at x 105 and 115 fall in the first and second 10-pixel quads from x 100, and 125
    // lies past the 20-pixel width.
    EXPECT_EQ(luascene::surfacePixel(105, y), gamenodes::digitColour(3)) << "first quad: cell 3";
    EXPECT_EQ(luascene::surfacePixel(115, y), gamenodes::digitColour(7)) << "second quad: u 0.7 to 0.8";
    EXPECT_EQ(luascene::surfacePixel(125, y), (std::vector<uint8_t>{0, 0, 0, 255})) << "nothing beyond";

    // Own colour and opacity, whatever the parent shows.
    label->setColor(ccColor3B{255, 0, 0});
    label->setOpacity(128);
    luascene::drawFrame();
    const std::vector<uint8_t> tinted = luascene::surfacePixel(105, y);
    // The red tint keeps cell 3's red of 80 and zeroes green; opacity 128 then halves the red to
    // about 40.
    EXPECT_NEAR(tinted[0], gamenodes::digitColour(3)[0] / 2, 2);
    EXPECT_EQ(tinted[1], 0);

    label->reset();
    luascene::drawFrame();
    EXPECT_EQ(luascene::surfacePixel(105, y), (std::vector<uint8_t>{0, 0, 0, 255})) << "reset draws nothing";
    EXPECT_EQ(label->getContentSize().width, 20.0f) << "and keeps the size";
}

TEST_F(GameNodesTest, NumberLabelLimitsAndMissingStrip)
{
    const std::string strip = gamenodes::digitStrip();
    auto* label = ZelNumLabel::create(strip.c_str(), 10);
    for (int i = 0; i < 20; ++i)
        label->addNum(i % 10);
    // Twenty adds stop at kMaxDigits, and a width of 160 at 10 pixels a cell makes that 16 digits.
    EXPECT_EQ(label->getDigits().size(), static_cast<size_t>(ZelNumLabel::kMaxDigits));
    EXPECT_EQ(label->getContentSize().width, 160.0f);

    // Without a texture, digits add no width.
    auto* missing = ZelNumLabel::create("no-such-strip.png", 10);
    EXPECT_EQ(missing->getTexture(), nullptr);
    missing->addNum(1);
    EXPECT_EQ(missing->getContentSize().width, 0.0f);
    missing->draw(); // draws nothing, no crash
    // A cell width of 0 also keeps the width at 0.
    auto* noCells = ZelNumLabel::create(strip.c_str(), 0);
    noCells->addNum(1);
    EXPECT_EQ(noCells->getContentSize().width, 0.0f);
}

// Runs an action on a node through the director's action manager, stepping by dt.
void step(float dt, int times)
{
    // Each call advances every running action by dt; the tests take a zero step first, then the
    // duration's worth.
    for (int i = 0; i < times; ++i)
        CCDirector::sharedDirector()->getActionManager()->update(dt);
}

TEST_F(GameNodesTest, VertexZActions)
{
    auto* node = CCNode::create();
    node->onEnter(); // runs its actions
    node->setVertexZ(5);
    node->runAction(ZelVertexZBy::create(1, 10));
    step(0.0f, 1);
    step(0.5f, 3);
    // One zero step and three 0.5 steps cover the 1-second action: 5 + 10 = 15.
    EXPECT_FLOAT_EQ(node->getVertexZ(), 15.0f);
    ZelVertexZBy* by = ZelVertexZBy::create(1, 10);
    // The reverse of ZelVertexZBy(1, 10) takes the node from 15 to 25 here.
    node->runAction(by->reverse());
    step(0.0f, 1);
    step(0.5f, 3);
    EXPECT_FLOAT_EQ(node->getVertexZ(), 25.0f) << "the reverse moves further the same way";

    node->setVertexZ(-20);
    // From -20 to 0 over 2 seconds.
    node->runAction(ZelVertexZTo::create(2, 0));
    step(0.0f, 1);
    step(1.0f, 1);
    EXPECT_FLOAT_EQ(node->getVertexZ(), -10.0f) << "half way at half time";
    step(1.0f, 1);
    EXPECT_FLOAT_EQ(node->getVertexZ(), 0.0f);

    ZelVertexZTo* to = ZelVertexZTo::create(1, 3);
    // Before startWithTarget the action has no node, so this update changes nothing.
    to->update(0.5f); // no target: nothing
    auto* copy = static_cast<ZelVertexZTo*>(to->copy());
    node->runAction(copy);
    // The test's reference from copy() is released once runAction has taken the action.
    copy->release();
    step(0.0f, 1);
    step(1.0f, 1);
    EXPECT_FLOAT_EQ(node->getVertexZ(), 3.0f) << "a copy keeps the target z";
    node->onExit();
}

TEST_F(GameNodesTest, OrbitCameraCirclesInThePlaneOfTheCentre)
{
    auto* node = CCNode::create();
    node->getCamera()->setCenterXYZ(1, 2, 3);
    // Over 2 seconds the eye circles (1, 2, 3) at radius 100 in the plane z = 3, starting along
    // +x: at t = 0.25 it sits at (1, 102, 3).
    ZelActionCamera* orbit = ZelActionCamera::create(2, 100, 0, 90, 0, 0, 360);
    orbit->startWithTarget(node);
    for (int i = 0; i <= 8; ++i) {
        const float t = i / 8.0f;
        orbit->update(t);
        float x, y, z;
        node->getCamera()->getEyeXYZ(&x, &y, &z);
        EXPECT_NEAR(z, 3.0f, 1e-3) << t;
        EXPECT_NEAR(std::hypot(x - 1, y - 2), 100.0f, 1e-3) << t;
        const float angle = 2 * 3.14159265f * t;
        EXPECT_NEAR(x, 1 + 100 * std::cos(angle), 1e-2) << t;
        EXPECT_NEAR(y, 2 + 100 * std::sin(angle), 1e-2) << t;
    }

    // Over the top: from above the centre to below it.
    auto* other = CCNode::create();
    // Radius 50 with the angle going from 0 to 180 moves the eye from z 50 to z -50, with x
    // staying at 0.
    ZelActionCamera* flip = ZelActionCamera::create(1, 50, 0, 0, 180, 0, 0);
    flip->startWithTarget(other);
    flip->update(0);
    float x, y, z;
    other->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_NEAR(z, 50.0f, 1e-4);
    flip->update(1);
    other->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_NEAR(z, -50.0f, 1e-4);
    EXPECT_NEAR(x, 0.0f, 1e-4);

    // A NaN radius and angles are read from the camera at start: the eye stays where it is.
    // The reverse is a time-reversed wrapper.
    auto* third = CCNode::create();
    third->getCamera()->setEyeXYZ(0, 10, 0);
    ZelActionCamera* found = ZelActionCamera::create(1, NAN, 0, NAN, 0, NAN, 0);
    found->startWithTarget(third);
    found->update(0.5f);
    third->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_NEAR(x, 0.0f, 1e-3);
    EXPECT_NEAR(y, 10.0f, 1e-3);
    EXPECT_NEAR(z, 0.0f, 1e-3);
    CCActionInterval* reversed = found->reverse();
    EXPECT_NE(dynamic_cast<CCReverseTime*>(reversed), nullptr);
}

TEST_F(GameNodesTest, PointListKeepsTenPoints)
{
    // Eleven adds keep the first ten, so index 9 holds x = 10 and the eleventh point is dropped.
    CCPointList* list = CCPointList::create();
    EXPECT_EQ(list->getSize(), 0);
    for (int i = 1; i <= 11; ++i)
        list->addPoint(CCPoint(static_cast<float>(i), static_cast<float>(-i)));
    EXPECT_EQ(list->getSize(), 10);
    EXPECT_EQ(list->getArray()[9].x, 10.0f) << "the tenth point is the last one stored";
    EXPECT_EQ(list->getArray()[0].y, -1.0f);
}

TEST_F(GameNodesTest, ShaderHelperCachesBuiltProgramsAndRefusesTheRest)
{
    const std::string dir = gamenodes::shaderFolder(); // on the search paths
    const std::string name = "tint";
    CCGLProgram* program = GFShaderManager::addShaderProgram(name.c_str());
    ASSERT_NE(program, nullptr);
    // A nonzero handle means a linked program; a_position is found at location 0.
    EXPECT_NE(program->getProgram(), 0u);
    EXPECT_EQ(glGetAttribLocation(program->getProgram(), "a_position"), 0);
    // The files are not read again: the second call answers even without them.
    std::remove((dir + "/tint.vsh").c_str());
    EXPECT_EQ(GFShaderManager::addShaderProgram(name.c_str()), program);

    EXPECT_EQ(GFShaderManager::addShaderProgram("broken"), nullptr) << "does not compile";
    EXPECT_EQ(GFShaderManager::addShaderProgram("missing"), nullptr) << "no files";
    // Names climbing out with "..", an empty name and a full path into the shader folder are all
    // refused, as is null below.
    for (std::string escaping : {std::string("../tint"), std::string("a/../../tint"), std::string(""), dir + "/tint"})
        EXPECT_EQ(GFShaderManager::addShaderProgram(escaping.c_str()), nullptr) << escaping;
    EXPECT_EQ(GFShaderManager::addShaderProgram(nullptr), nullptr);
    EXPECT_EQ(GFShaderManager::getDepthStencilFormat(), 35056);
}

} // namespace
