// The text field widget over its edit box, and the engine text field with a maximum length and
// a password mask.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/platform/ios/CCFileUtils.h"
#include "extensions/gui/CCEditBoxImpl.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "extensions/gui/UITextField.h"
#include "host/TextInput.h"
#include "tests/guilayout/layout_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

class TextField : public guilayout::LayoutTest {
protected:
    UICCTextField* field(int maxLength) {
        UICCTextField* made = UICCTextField::create("type here", "Thonburi", 20);
        // onEnter comes before the limits are set and before any typing.
        made->onEnter();
        made->setMaxLengthEnabled(true);
        made->setMaxLength(maxLength);
        return made;
    }
    // The byte length comes from strlen, so multi-byte text is passed with its exact byte count.
    static void type(UICCTextField* field, const char* text) { field->insertText(text, static_cast<int>(std::strlen(text))); }
};

TEST_F(TextField, AMaximumLengthStopsTypingAndCutsPastesAtACharacterBoundary) {
    UICCTextField* f = field(5);
    // The sixth letter is refused once five are in, and the count stays at 5.
    for (const char* c : {"a", "b", "c", "d", "e", "f"}) type(f, c);
    EXPECT_STREQ(f->getString(), "abcde");
    EXPECT_EQ(f->getCharCount(), 5);
    EXPECT_TRUE(f->getInsertText());

    UICCTextField* pasted = field(5);
    // An 8-byte paste with a limit of 5 keeps its first five bytes rather than being refused
    // whole.
    type(pasted, "abcdefgh");
    EXPECT_STREQ(pasted->getString(), "abcde");

    // The cut never leaves half a character.
    UICCTextField* accented = field(2);
    type(accented, "a\xC3\xA9\xC3\xA9");
    // Only "a" survives a limit of 2, so the cut falls before the first escaped multi-byte
    // sequence instead of splitting it.
    EXPECT_STREQ(accented->getString(), "a");

    // A length claimed past the text's end reads only the text.
    UICCTextField* unlimited = UICCTextField::create(nullptr, "Thonburi", 20);
    // The claimed length of 10 is longer than the two bytes given; reading stops at the
    // terminator.
    unlimited->insertText("ab", 10);
    EXPECT_STREQ(unlimited->getString(), "ab");
}

TEST_F(TextField, PasswordModeShowsOneMaskPerByte) {
    UICCTextField* f = field(10);
    f->setPasswordEnabled(true);
    type(f, "p");
    type(f, "w");
    EXPECT_STREQ(f->getDisplayedString(), "**");
    EXPECT_STREQ(f->getString(), "pw");
    // Each refused style text, and the null after them, leaves the default "*" in place.
    for (const char* refused : {"##", " ", "", "\x7f"}) f->setPasswordStyleText(refused);
    f->setPasswordStyleText(nullptr);
    EXPECT_STREQ(f->getPasswordStyleText(), "*");
    f->setPasswordStyleText("#");
    // Changing the mask re-renders the whole text: the two earlier bytes and the two escaped ones
    // all show "#", giving four.
    type(f, "\xC3\xA9");
    EXPECT_STREQ(f->getDisplayedString(), "####");
    // One backward delete removes both escaped bytes as one character, leaving "pw" shown as "##".
    f->deleteBackward();
    EXPECT_STREQ(f->getDisplayedString(), "##");
    EXPECT_TRUE(f->getDeleteBackward());
}

TEST_F(TextField, TheWidgetStaysLimitedAndMaskedAndForwardsToItsEditBox) {
    UITextField* t = UITextField::create();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->getDescription(), "TextField");
    // A new widget starts with password and max length already on, and turning password off
    // afterwards has no effect.
    EXPECT_TRUE(t->isPasswordEnabled());
    EXPECT_TRUE(t->isMaxLengthEnabled());
    t->setPasswordEnabled(true);
    t->setPasswordEnabled(false);
    EXPECT_TRUE(t->isPasswordEnabled());
    t->setMaxLength(8);
    t->setText("hello");
    // A null text is ignored, so "hello" stays.
    t->setText(nullptr);
    EXPECT_STREQ(t->getStringValue(), "hello");
    EXPECT_STREQ(t->getInnerTextField()->getPlaceHolder(), "input words here");

    auto* copy = dynamic_cast<UITextField*>(t->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getMaxLength(), 8);
    // In the copy, the edit box's placeholder holds the text set on the original.
    EXPECT_STREQ(copy->getEditBox()->getPlaceHolder(), "hello");
    EXPECT_TRUE(copy->isPasswordEnabled());
}

TEST_F(TextField, ATouchOpensTheKeyboardWithoutATouchEvent) {
    UITextField* t = UITextField::create();
    t->setPosition(CCPoint(320, 480));
    t->ignoreContentAdaptWithSize(false);
    t->setSize(CCSize(200, 40));
    t->setTouchEnabled(true);
    t->addTouchEventListener(recordingHandler());
    layer->addWidget(t);
    ASSERT_FALSE(host::TextInput::isActive());
    // The press goes to the edit box and opens host text input without any touch event reaching
    // the recording handler.
    gui::touchBegan(320, 480);
    EXPECT_TRUE(t->getEditBox()->getImplementation()->isEditing());
    EXPECT_TRUE(host::TextInput::isActive());
    EXPECT_EQ(calls(), "");
    // The field never took the press: its release is heard as a cancel.
    gui::touchEnded(320, 480);
    EXPECT_EQ(calls(), "3:0");
    // Dropping the selection closes host text input again.
    t->didNotSelectSelf();
    EXPECT_FALSE(host::TextInput::isActive());
}

TEST_F(TextField, EachFieldStretchesItsBackgroundFromItsOwnPlace) {
    CCFileUtils::sharedFileUtils()->addSearchPath(dir.c_str());
    gui::solidPng("bg.png", 40, 20, 200, 200, 200);
    // The same 40 x 20 image is copied as inputBg.png into the search path, the name the text
    // field's background is loaded from.
    std::ifstream source(gui::solidPng("bg.png", 40, 20, 200, 200, 200), std::ios::binary);
    std::ofstream(dir + "/inputBg.png", std::ios::binary) << source.rdbuf();
    source.close();

    for (float width : {200.0f, 80.0f}) {
        UITextField* t = UITextField::create();
        t->ignoreContentAdaptWithSize(false);
        t->setSize(CCSize(width, 40));
        CCScale9Sprite* background = t->getEditBox()->getBackgroundSprite();
        const float base = background->getPositionX();
        // Before any fit, the edit box still has the image's 40 width.
        ASSERT_EQ(t->getEditBox()->getContentSize().width, 40);
        t->setText("a");
        t->setText("b");  // a second fit starts from the same place
        // Each fit scales from the unscaled background, not from the previous fit: a width of 200
        // gives a scale of 5 both times, not 25. The position scales by the same factor, and
        // height 40 over 20 gives a y scale of 2.
        EXPECT_FLOAT_EQ(background->getPositionX(), base * width / 40) << width;
        EXPECT_FLOAT_EQ(background->getScaleX(), width / 40) << width;
        EXPECT_FLOAT_EQ(background->getScaleY(), 2) << width;
    }
    // The search path is dropped so later tests do not find the copied image.
    CCFileUtils::sharedFileUtils()->dropSearchPath(dir.c_str());
}

TEST_F(TextField, LayoutFilesReadLimitsAndMasksOnlyWhenEnabled) {
    // With both flags false, maxLength 4 and style text "#" are not applied, and a null
    // placeholder is tolerated.
    UIWidget* root = read(layoutFile("field.json", R"({"designWidth":1,"designHeight":1,"widgetTree":{
        "classname":"TextField","options":{"text":"hi","placeHolder":null,"maxLengthEnable":false,"maxLength":4,
        "passwordEnable":false,"passwordStyleText":"#"}}})"));
    auto* t = dynamic_cast<UITextField*>(root);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->getStringValue(), "hi");
    EXPECT_NE(t->getMaxLength(), 4);
    EXPECT_STREQ(t->getPasswordStyleText(), "");

    t = dynamic_cast<UITextField*>(read(layoutFile("field2.json", R"({"designWidth":1,"designHeight":1,"widgetTree":{
        "classname":"TextField","options":{"maxLengthEnable":true,"maxLength":4,"passwordEnable":true,
        "passwordStyleText":"#"}}})")));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getMaxLength(), 4);
    EXPECT_STREQ(t->getPasswordStyleText(), "#");
}

}  // namespace
