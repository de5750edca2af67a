// Platform-rendered labels: alignment defaults, when a render happens, content scaling and
// font definitions.
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/CCString.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCTexture2D.h"
#include "engine/runtime/CCDirector.h"
#include "tests/labels/LabelFixture.h"

using namespace engine;

namespace {

class LabelTTFTest : public labeltest::ScaledLabelTest
{
  protected:
};

} // namespace

// create is expected to centre the text horizontally, while a label built with new and
// initWithString keeps left and top; the two paths set different alignment defaults.
TEST_F(LabelTTFTest, CreateCentresWhileInitAlignsLeft)
{
    CCLabelTTF* created = CCLabelTTF::create("Hi", "Helvetica", 20);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getHorizontalAlignment(), kCCTextAlignmentCenter);
    auto* initialised = new CCLabelTTF();
    ASSERT_TRUE(initialised->initWithString("Hi", "Helvetica", 20));
    EXPECT_EQ(initialised->getHorizontalAlignment(), kCCTextAlignmentLeft);
    EXPECT_EQ(initialised->getVerticalAlignment(), kCCVerticalTextAlignmentTop);
    // The label from new is held only by this test, so it is released here; the created label is
    // not released by the test.
    initialised->release();
}

TEST_F(LabelTTFTest, RendersOnlyWhenSomethingChanged)
{
    CCLabelTTF* label = CCLabelTTF::create("Score", "Helvetica", 20);
    // The texture pointer is kept so the next steps can test by identity whether a new render
    // happened.
    CCTexture2D* first = label->getTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(label->getContentSize().width, 0);
    // Each setter below is given the value the label already holds, so none of them may replace
    // the texture.
    label->setString("Score");
    label->setFontSize(20);
    label->setHorizontalAlignment(kCCTextAlignmentCenter);
    label->setDimensions(CCSize(0, 0));
    label->setFontName("Helvetica");
    EXPECT_EQ(label->getTexture(), first);

    // A changed string is a real change: the texture must be a new one.
    label->setString("Score 2");
    CCTexture2D* second = label->getTexture();
    EXPECT_NE(second, first);
    // The last argument asks for an update, so the shadow renders a new texture.
    label->enableShadow(CCSize(2, -2), 0.5f, 1.0f, true);
    CCTexture2D* shadowed = label->getTexture();
    EXPECT_NE(shadowed, second);
    // The same shadow a second time changes nothing, and the texture stays the one just made.
    label->enableShadow(CCSize(2, -2), 0.5f, 1.0f, true);
    EXPECT_EQ(label->getTexture(), shadowed);
    label->enableStroke(ccColor3B{0, 0, 0}, 2, false); // no update asked
    EXPECT_EQ(label->getTexture(), shadowed);
}

TEST_F(LabelTTFTest, EmptyLabelNeverRendersUntilItHasText)
{
    // With no arguments the label has no text, and its content size is zero.
    CCLabelTTF* label = CCLabelTTF::create();
    ASSERT_NE(label, nullptr);
    CCTexture2D* placeholder = label->getTexture();
    EXPECT_TRUE(label->getContentSize().equals(CCSize(0, 0)));
    // Font size and dimensions change on a label with no text, but the placeholder texture must
    // stay.
    label->setFontSize(30);
    label->setDimensions(CCSize(100, 50));
    EXPECT_EQ(label->getTexture(), placeholder);

    label->setString("A");
    EXPECT_NE(label->getTexture(), placeholder);
    // Once there is text, the height comes from the 50 given as dimensions, not from the text.
    EXPECT_EQ(label->getContentSize().height, 50);
}

TEST_F(LabelTTFTest, ContentScaleTwoRendersAtDoubleSize)
{
    // The reference is rendered at size 25 before the scale factor is changed.
    CCLabelTTF* reference = CCLabelTTF::create("Ag", "Helvetica", 25);
    const CCSize referencePixels = reference->getTexture()->getContentSizeInPixels();

    // With scale 2, a 12.5-point label must fill the same pixels as the 25-point reference: 12.5 ×
    // 2 = 25.
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    CCLabelTTF* label = CCLabelTTF::create("Ag", "Helvetica", 12.5f);
    EXPECT_TRUE(label->getTexture()->getContentSizeInPixels().equals(referencePixels));
    // The node's size is in points: half the pixels.
    EXPECT_FLOAT_EQ(label->getContentSize().height, referencePixels.height / 2);

    label->setDimensions(CCSize(100, 50));
    // Dimensions are in points: 100 × 50 becomes 200 × 100 pixels at scale 2.
    EXPECT_TRUE(label->getTexture()->getContentSizeInPixels().equals(CCSize(200, 100)));

    // getTextDefinition hands back an object that the test then owns and deletes through the
    // unique_ptr.
    std::unique_ptr<ccFontDefinition> definition(label->getTextDefinition());
    // The 12.5 asked for comes back as 12 in the definition.
    EXPECT_EQ(definition->m_fontSize, 12);
    EXPECT_TRUE(definition->m_dimensions.equals(CCSize(100, 50)));
}

TEST_F(LabelTTFTest, TextDefinitionRoundTripAndDisabledShadowKept)
{
    ccFontDefinition def;
    def.m_fontName = "Helvetica";
    def.m_fontSize = 18;
    def.m_alignment = kCCTextAlignmentRight;
    def.m_fontFillColor = ccColor3B{255, 0, 0};
    def.m_shadow.m_shadowEnabled = true;
    def.m_shadow.m_shadowOffset = CCSize(3, -5);
    // The label is made from a definition whose shadow is on with offset (3, -5).
    CCLabelTTF* label = CCLabelTTF::createWithFontDefinition("Def", def);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getHorizontalAlignment(), kCCTextAlignmentRight);

    ccFontDefinition plain;
    plain.m_fontName = "Helvetica";
    plain.m_fontSize = 18;
    // plain sets only a font name and size, so its shadow is left in its default state.
    label->setTextDefinition(&plain);
    std::unique_ptr<ccFontDefinition> now(label->getTextDefinition());
    // Setting plain does not turn off the shadow the label already has, and its offset stays (3,
    // -5).
    EXPECT_TRUE(now->m_shadow.m_shadowEnabled);
    EXPECT_TRUE(now->m_shadow.m_shadowOffset.equals(CCSize(3, -5)));
    EXPECT_EQ(now->m_fontFillColor.g, 255); // the fill colour is taken from the definition
}

TEST_F(LabelTTFTest, Description)
{
    CCLabelTTF* label = CCLabelTTF::create("x", "Marker Felt", 32);
    // The size is printed with one decimal, so 32 appears as 32.0.
    EXPECT_STREQ(label->description()->getCString(), "<CCLabelTTF | FontName = Marker Felt, FontSize = 32.0>");
}
