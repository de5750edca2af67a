// The edit box on its native text field: opening on a tap released inside, keys and text from
// the host's run loop (maximum length in UTF-16 units, Ctrl+V as one replacement, Enter),
// editing events to Lua and to a native delegate, fonts and sizes in view points, the
// password look while idle, and the GL view sliding when the keyboard would cover the box.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/platform/ios/EAGLView.h"
#include "engine/render/CCLabelTTF.h"
#include "extensions/gui/CCControlButton.h"
#include "extensions/gui/CCEditBox.h"
#include "extensions/gui/CCEditBoxImplIOS.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "extensions/gui/EditBoxImplIOS.h"
#include "host/RunLoop.h"
#include "host/TextInput.h"
#include "tests/controls/controls_support.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

void typeText(const char* utf8)
{
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    host::RunLoop::main().dispatchEvent(e);
}

void pressKey(SDL_Keycode key)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    host::RunLoop::main().dispatchEvent(e);
    e.type = SDL_KEYUP;
    host::RunLoop::main().dispatchEvent(e);
}

void pasteFromClipboard(const char* utf8)
{
    ASSERT_EQ(SDL_SetClipboardText(utf8), 0);
    SDL_SetModState(KMOD_LCTRL);
    pressKey(SDLK_v);
    SDL_SetModState(KMOD_NONE);
}

// Logs the native delegate's calls into the shared list.
class Delegate : public CCEditBoxDelegate
{
  public:
    void editBoxEditingDidBegin(CCEditBox*) override { controls::hear("did begin"); }
    void editBoxEditingDidEnd(CCEditBox*) override { controls::hear("did end"); }
    void editBoxTextChanged(CCEditBox*, const std::string& text) override { controls::hear("text " + text); }
    void editBoxReturn(CCEditBox*) override { controls::hear("did return"); }
};

class EditBox : public controls::ControlTest
{
  protected:
    void TearDown() override
    {
        stage->removeAllChildrenWithCleanup(true); // boxes leaving the scene close their fields
        EXPECT_FALSE(host::TextInput::isActive());
        controls::ControlTest::TearDown();
    }

    // A 200 x 40 box centred at (x, y).
    CCEditBox* box(float x = 320, float y = 480, float width = 200, float height = 40)
    {
        CCEditBox* made = CCEditBox::create(
            CCSize(width, height), CCScale9Sprite::create(gui::solidPng("field.png", 16, 16, 240, 240, 240).c_str()));
        EXPECT_TRUE(made);
        put(made, x, y);
        return made;
    }
    static CCEditBoxImplIOS* impl(CCEditBox* box) { return static_cast<CCEditBoxImplIOS*>(box->getImplementation()); }
    static CustomUITextField* field(CCEditBox* box) { return impl(box)->systemControl()->textField(); }
};

TEST_F(EditBox, OpensOnATapReleasedInsideAndClosesOnATapElsewhere)
{
    CCEditBox* edit = box();
    gui::touchBegan(320, 480);
    gui::touchMoved(320, 600);
    gui::touchEnded(320, 600); // slid off: nothing opens
    EXPECT_FALSE(edit->getImplementation()->isEditing());
    EXPECT_FALSE(host::TextInput::isActive());

    gui::tapAt(320, 480);
    EXPECT_TRUE(edit->getImplementation()->isEditing());
    EXPECT_TRUE(host::TextInput::isActive());
    EXPECT_TRUE(EAGLView::sharedEGLView()->isKeyboardShown());
    EXPECT_FALSE(field(edit)->isHidden());
    EXPECT_FALSE(impl(edit)->placeholderLabel()->isVisible());

    typeText("hi");
    EXPECT_STREQ(edit->getText(), "hi"); // what was typed, though setText never ran
    luascene::tap(20, 100);              // through the host: the surface view lets the field go
    EXPECT_FALSE(edit->getImplementation()->isEditing());
    EXPECT_FALSE(host::TextInput::isActive());
    EXPECT_TRUE(field(edit)->isHidden());
    EXPECT_TRUE(impl(edit)->label()->isVisible());
    EXPECT_STREQ(impl(edit)->label()->getString(), "hi");
}

// The tap that ends the typing is also a tap on what lies under it: the box's editing ends
// first, then the button hears the whole tap, so it can read what was typed.
TEST_F(EditBox, ATapThatEndsTypingAlsoReachesTheControlTapped)
{
    CCEditBox* edit = box();
    Delegate delegate;
    edit->setDelegate(&delegate);
    CCControlButton* button = CCControlButton::create("OK", "Arial", 24);
    button->setPreferredSize(CCSize(200, 60));
    put(button, 320, 200);
    controls::Listener listener;
    button->addTargetWithActionForControlEvents(&listener, cccontrol_selector(controls::Listener::onEvent),
                                                CCControlEventTouchDown | CCControlEventTouchUpInside);

    gui::tapAt(320, 480);
    typeText("hi");
    luascene::tap(320, 848); // design (320, 200): 88 pixels of letterbox above the 960 rows
    EXPECT_FALSE(edit->getImplementation()->isEditing());
    EXPECT_FALSE(EAGLView::sharedEGLView()->isKeyboardShown());
    EXPECT_EQ(controls::heardText(), "did begin, text hi, did end, did return, native 1, native 32");
    edit->setDelegate(nullptr);
}

TEST_F(EditBox, EventsReachLuaAndTheDelegateInOrder)
{
    CCEditBox* edit = box();
    Delegate delegate;
    edit->setDelegate(&delegate);
    edit->registerScriptEditBoxHandler(namedEventHandler());
    gui::tapAt(320, 480);
    typeText("a");
    pressKey(SDLK_BACKSPACE);
    pressKey(SDLK_RETURN);
    EXPECT_EQ(controls::heardText(),
              "did begin, began, text a, changed, text , changed, did end, did return, ended, return");
    EXPECT_EQ(luatest::global<CCEditBox>(L, "a2"), edit);
    EXPECT_FALSE(edit->getImplementation()->isEditing());
    edit->setDelegate(nullptr);
}

TEST_F(EditBox, MaximumLengthCountsUtf16UnitsAndRefusesOverlongPastesWhole)
{
    CCEditBox* edit = box();
    edit->setMaxLength(3);
    gui::tapAt(320, 480);
    typeText("abc");
    typeText("d");
    EXPECT_STREQ(edit->getText(), "abc");
    field(edit)->setSelectedRange(TextRange{1, 1});
    typeText("x"); // replaces the selected "b"
    EXPECT_STREQ(edit->getText(), "axc");
    pressKey(SDLK_BACKSPACE); // the caret follows the "x"
    EXPECT_STREQ(edit->getText(), "ac");
    pasteFromClipboard("\xF0\x9F\x98\x80"); // two units: 4 > 3
    EXPECT_STREQ(edit->getText(), "ac");
    pressKey(SDLK_BACKSPACE);
    pasteFromClipboard("\xF0\x9F\x98\x80");
    EXPECT_STREQ(edit->getText(), "\xF0\x9F\x98\x80"
                                  "c");
    pressKey(SDLK_BACKSPACE); // the pair goes as one character
    EXPECT_STREQ(edit->getText(), "c");

    edit->setMaxLength(-1);
    typeText("long text that no limit stops ");
    EXPECT_STREQ(edit->getText(), "long text that no limit stops c");
}

TEST_F(EditBox, BytesThatAreNotUtf8AreRefusedWithOrWithoutAMaximumLength)
{
    CCEditBox* edit = box();
    gui::tapAt(320, 480);
    for (int maxLength : {-1, 20}) {
        edit->setMaxLength(maxLength);
        edit->setText("pw1");
        for (const char* bad : {"\xff\xfe", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82", "\x80", "\xf4\x90\x80\x80"}) {
            typeText(bad);
            EXPECT_STREQ(edit->getText(), "pw1") << maxLength;
        }
        typeText("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
        EXPECT_STREQ(edit->getText(), "pw1\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") << maxLength;
    }
}

TEST_F(EditBox, FontReachesTheFieldOnceNameAndSizeAreKnown)
{
    CCEditBox* edit = box();
    // Retina (content scale 2), scale 1: 200 x 40 gives a 100 x 20 field with a 13-point font.
    ASSERT_TRUE(impl(edit)->isRetina());
    EXPECT_FLOAT_EQ(field(edit)->frame().size.width, 100);
    EXPECT_FLOAT_EQ(field(edit)->frame().size.height, 20);
    EXPECT_FLOAT_EQ(field(edit)->fontSize(), 13);

    edit->setFontSize(20); // no name yet: nothing reaches the field
    EXPECT_FLOAT_EQ(field(edit)->fontSize(), 13);
    edit->setFontName("Helvetica");
    EXPECT_EQ(field(edit)->fontName(), "Helvetica");
    EXPECT_FLOAT_EQ(field(edit)->fontSize(), 10);
    EXPECT_FLOAT_EQ(impl(edit)->label()->getFontSize(), 20);
    EXPECT_STREQ(impl(edit)->label()->getFontName(), "Helvetica");

    // The field's top-left corner on the box's: (220, 500) in design, (220, 1136 - 88 - 500) pixels, halved.
    EXPECT_FLOAT_EQ(field(edit)->frame().origin.x, 110);
    EXPECT_FLOAT_EQ(field(edit)->frame().origin.y, 274);
}

TEST_F(EditBox, PasswordShowsBulletsWhileIdleAndLongTextIsClipped)
{
    CCEditBox* edit = box();
    edit->setInputFlag(kEditBoxInputFlagPassword);
    edit->setText("abc");
    EXPECT_STREQ(impl(edit)->label()->getString(), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");
    EXPECT_TRUE(impl(edit)->label()->isVisible());
    EXPECT_FALSE(impl(edit)->placeholderLabel()->isVisible());
    gui::tapAt(320, 480);
    EXPECT_STREQ(field(edit)->view()->getString(), "abc|"); // the real text inside the field

    CCEditBox* narrow = box(320, 700, 60, 40);
    narrow->setText("a text far wider than sixty units");
    EXPECT_LE(impl(narrow)->label()->getTextureRect().size.width, 50);
}

// The labels are children of the box, which a script may strip; the box still holds them.
TEST_F(EditBox, ABoxStrippedOfItsChildrenStillSizesAndShowsItsText)
{
    CCEditBox* edit = box();
    edit->removeAllChildrenWithCleanup(true);
    edit->setContentSize(CCSize(120, 30));
    edit->setText("kept");
    EXPECT_STREQ(impl(edit)->label()->getString(), "kept");
    EXPECT_FLOAT_EQ(impl(edit)->label()->getPositionY(), 15);
}

TEST_F(EditBox, GLViewSlidesOnlyWhenTheKeyboardWouldCoverTheBox)
{
    // The default keyboard's top is at 432 design units.
    EAGLView* surface = EAGLView::sharedEGLView();
    CCEditBox* low = box(320, 435 + 20); // bottom 3 above the keyboard: within the 4 kept free
    CCEditBox* high = box(320, 437 + 20 + 100);
    low->setPosition(CCPoint(320, 455));
    gui::tapAt(320, 455);
    ASSERT_TRUE(low->getImplementation()->isEditing());
    EXPECT_FLOAT_EQ(surface->frame().origin.y, -0.5f); // 1 design unit = half a point up
    luascene::tap(20, 50);
    EXPECT_FLOAT_EQ(surface->frame().origin.y, 0);

    high->setPosition(CCPoint(320, 457));
    low->setPosition(CCPoint(320, 300));
    gui::tapAt(320, 457);
    ASSERT_TRUE(high->getImplementation()->isEditing());
    EXPECT_FLOAT_EQ(surface->frame().origin.y, 0); // 5 above: not moved
}

TEST_F(EditBox, HandlerIsReleasedAndADestroyedBoxSendsNothing)
{
    const int before = gui::storedFunctionCount(L);
    CCEditBox* edit = box();
    edit->registerScriptEditBoxHandler(namedEventHandler());
    edit->registerScriptEditBoxHandler(namedEventHandler());
    EXPECT_EQ(gui::storedFunctionCount(L), before + 1);
    gui::tapAt(320, 480);
    ASSERT_EQ(run("heardLog = {}"), "");
    stage->removeChild(edit, true); // leaves the scene while editing, then is destroyed
    luatest::drainPools();
    EXPECT_EQ(gui::storedFunctionCount(L), before);
    EXPECT_FALSE(host::TextInput::isActive());
    typeText("late"); // the keyboard is gone: nothing to take it
    EXPECT_EQ(controls::heardText(), "ended, return");
}

} // namespace
