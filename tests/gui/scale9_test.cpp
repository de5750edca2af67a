// The nine-slice sprite: slicing by thirds or by insets, the layout of the pieces at a new size
// (drawn and read back), inset setters, rebuilds keeping size and colours, and refusals.
#include <gtest/gtest.h>

#include "engine/render/CCScene.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// A 90 x 60 image of nine 30 x 20 cells; the cell in column c, row r (from the top) has red
// 40 + 80c and green 40 + 80r.
std::vector<uint8_t> cellColour(int column, int row) {
    return {static_cast<uint8_t>(40 + 80 * column), static_cast<uint8_t>(40 + 80 * row), 200, 255};
}
std::string ninePng() {
    return gui::writePng("nine.png", 90, 60, [](int x, int y) { return cellColour(x / 30, y / 20); });
}

class NineSlice : public gui::WidgetTest {
protected:
    // Adds the sprite to the running scene at (x, y) with its bottom-left corner there, and draws.
    void draw(CCScale9Sprite* sprite, float x, float y) {
        sprite->setAnchorPoint(CCPoint(0, 0));
        sprite->setPosition(CCPoint(x, y));
        layer->addChild(sprite);
        luascene::drawFrame();
    }
};

TEST_F(NineSlice, ThirdsStretchTheCentreAndKeepTheCorners) {
    CCScale9Sprite* sprite = CCScale9Sprite::create(ninePng().c_str());
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getOriginalSize().width, 90);
    sprite->setPreferredSize(CCSize(300, 200));
    draw(sprite, 100, 100);

    EXPECT_FLOAT_EQ(sprite->piece(CCScale9Sprite::kCentre)->getScaleX(), 8);
    EXPECT_FLOAT_EQ(sprite->piece(CCScale9Sprite::kCentre)->getScaleY(), 8);
    struct Corner {
        CCScale9Sprite::Piece piece;
        float x, y;
    };
    for (const Corner& c : {Corner{CCScale9Sprite::kBottomLeft, 0, 0}, Corner{CCScale9Sprite::kBottomRight, 270, 0},
                            Corner{CCScale9Sprite::kTopLeft, 0, 180}, Corner{CCScale9Sprite::kTopRight, 270, 180}}) {
        EXPECT_FLOAT_EQ(sprite->piece(c.piece)->positionRef().x, c.x);
        EXPECT_FLOAT_EQ(sprite->piece(c.piece)->positionRef().y, c.y);
        EXPECT_FLOAT_EQ(sprite->piece(c.piece)->getContentSize().width, 30);
    }
    // Drawn: corners keep their cells, edges and centre stretch over the rest.
    struct Probe {
        float x, y;
        int column, row;
    };
    for (const Probe& p : {Probe{105, 105, 0, 2}, Probe{395, 295, 2, 0}, Probe{250, 200, 1, 1},
                           Probe{250, 105, 1, 2}, Probe{105, 200, 0, 1}, Probe{395, 200, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const std::vector<uint8_t> pixel = gui::pixelAt(p.x, p.y);
        const std::vector<uint8_t> expected = cellColour(p.column, p.row);
        EXPECT_NEAR(pixel[0], expected[0], 2);
        EXPECT_NEAR(pixel[1], expected[1], 2);
    }
}

TEST_F(NineSlice, InsetSettersBuildCapInsets) {
    const std::string file = gui::solidPng("plain100x50.png", 100, 50, 90, 90, 90);
    CCScale9Sprite* sprite = CCScale9Sprite::create(file.c_str());
    ASSERT_NE(sprite, nullptr);
    sprite->setInsetLeft(10);
    const CCRect insets = sprite->getCapInsets();
    EXPECT_FLOAT_EQ(insets.origin.x, 10);
    EXPECT_FLOAT_EQ(insets.origin.y, 0);
    EXPECT_FLOAT_EQ(insets.size.width, 90);
    EXPECT_FLOAT_EQ(insets.size.height, 50);
    sprite->setInsetLeft(0);  // all zero again: back to thirds
    EXPECT_TRUE(sprite->getCapInsets().equals(CCRect()));
}

TEST_F(NineSlice, RebuildKeepsContentSizeAndReappliesColours) {
    CCScale9Sprite* sprite = CCScale9Sprite::create(ninePng().c_str());
    sprite->setPreferredSize(CCSize(200, 100));
    sprite->setColor(ccColor3B{10, 20, 30});
    sprite->setOpacity(128);
    sprite->setCapInsets(CCRect(10, 10, 70, 40));
    EXPECT_FLOAT_EQ(sprite->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(sprite->getPreferredSize().width, 90);
    EXPECT_EQ(sprite->piece(CCScale9Sprite::kCentre)->getColor().g, 20);
    EXPECT_EQ(sprite->piece(CCScale9Sprite::kTop)->getOpacity(), 128);

    CCScale9Sprite* empty = CCScale9Sprite::create();
    empty->setColor(ccColor3B{1, 2, 3});  // lost: nothing to colour yet
    empty->setSpriteFrame(CCSpriteFrame::create(ninePng().c_str(), CCRect(0, 0, 90, 60)));
    EXPECT_EQ(empty->getColor().r, 255);
    EXPECT_FLOAT_EQ(empty->getContentSize().height, 60);
}

TEST_F(NineSlice, EmptyCentreIsNotDividedBy) {
    CCScale9Sprite* sprite = CCScale9Sprite::create(CCRect(45, 20, 0, 20), ninePng().c_str());
    ASSERT_NE(sprite, nullptr);
    sprite->setPreferredSize(CCSize(150, 100));
    draw(sprite, 0, 0);
    EXPECT_FLOAT_EQ(sprite->piece(CCScale9Sprite::kCentre)->getScaleX(), 1);
    EXPECT_FLOAT_EQ(sprite->piece(CCScale9Sprite::kCentre)->getScaleY(), 3);
}

TEST_F(NineSlice, UnloadableImagesAndUnknownFramesFail) {
    EXPECT_EQ(CCScale9Sprite::create("no/such/image.png"), nullptr);
    EXPECT_EQ(CCScale9Sprite::create(""), nullptr);
    EXPECT_EQ(CCScale9Sprite::createWithSpriteFrameName("no-such-frame"), nullptr);
    CCScale9Sprite* empty = CCScale9Sprite::create();
    ASSERT_NE(empty, nullptr);
    empty->setCapInsets(CCRect(1, 1, 1, 1));  // no image: ignored
    EXPECT_TRUE(empty->getCapInsets().equals(CCRect()));
}

}  // namespace
