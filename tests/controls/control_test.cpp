// The control base (dispatch order, target-actions, Lua handlers and their release, states)
// and the control button (layout from its title, touch events).
#include <gtest/gtest.h>

#include "engine/base/CCString.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/runtime/CCTouch.h"
#include "extensions/gui/CCControlButton.h"
#include "extensions/gui/CCControlSupport.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "tests/controls/controls_support.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

class Control : public controls::ControlTest
{
};

TEST_F(Control, EventsGoLowestBitFirstNativeBeforeLua)
{
    CCControl* control = CCControl::create();
    controls::Listener listener;
    // Mask 33 is 1 plus 32, so this one entry is a target for both events.
    control->addTargetWithActionForControlEvents(&listener, cccontrol_selector(controls::Listener::onEvent), 33);
    control->addHandleOfControlEvent(luaHandler(), CCControlEventTouchDown);
    control->addHandleOfControlEvent(luaHandler(), CCControlEventTouchUpInside);
    control->addHandleOfControlEvent(luaHandler(), 33); // a mask is no event: never called

    // Sending 33 is split into events 1 and 32, lowest bit first. For each event native targets
    // run before the Lua handler.
    control->sendActionsForControlEvents(33);
    EXPECT_EQ(controls::heardText(), "native 1, lua 1, native 32, lua 32");
    EXPECT_EQ(listener.lastSender, control);
    EXPECT_EQ(eval("a1"), "");
    EXPECT_EQ(luatest::global<CCControl>(L, "a2"), control);
    EXPECT_EQ(eval("a3"), "32");

    // Clearing heardLog in Lua empties what heardText reports, so each later check sees only the
    // calls made after it.
    ASSERT_EQ(run("heardLog = {}"), "");
    control->sendActionsForControlEvents(CCControlEventValueChanged); // nobody listens
    EXPECT_EQ(controls::heardText(), "");
}

// The target is not held: one deleted while listed is called no more.
TEST_F(Control, ADeletedTargetIsCalledNoMore)
{
    CCControl* control = CCControl::create();
    // new gives the listener a count of one, so the release below deletes it while the control
    // still lists it.
    auto* listener = new controls::Listener();
    control->addTargetWithActionForControlEvents(listener, cccontrol_selector(controls::Listener::onEvent),
                                                 CCControlEventTouchDown);
    listener->release();
    control->sendActionsForControlEvents(CCControlEventTouchDown);
    EXPECT_EQ(controls::heardText(), "");
}

TEST_F(Control, TwiceAddedFiresTwiceAndOneRemovalTakesBoth)
{
    CCControl* control = CCControl::create();
    controls::Listener listener, other;
    const auto action = cccontrol_selector(controls::Listener::onEvent);
    // Adding the same target and action twice keeps two entries, so one send calls it twice.
    control->addTargetWithActionForControlEvents(&listener, action, CCControlEventTouchDown);
    control->addTargetWithActionForControlEvents(&listener, action, CCControlEventTouchDown);
    control->addTargetWithActionForControlEvents(&other, action, CCControlEventTouchDown);
    control->sendActionsForControlEvents(CCControlEventTouchDown);
    EXPECT_EQ(controls::heardText(), "native 1, native 1, native 1");

    ASSERT_EQ(run("heardLog = {}"), "");
    // Removing by target and action takes out both duplicate entries and leaves the other
    // listener.
    control->removeTargetWithActionForControlEvents(&listener, action, CCControlEventTouchDown);
    control->sendActionsForControlEvents(CCControlEventTouchDown);
    EXPECT_EQ(controls::heardText(), "native 1");
    EXPECT_EQ(other.lastSender, control);

    ASSERT_EQ(run("heardLog = {}"), "");
    // A null target and action remove every target of the event.
    control->removeTargetWithActionForControlEvents(nullptr, nullptr, CCControlEventTouchDown);
    control->sendActionsForControlEvents(CCControlEventTouchDown);
    EXPECT_EQ(controls::heardText(), "");
}

// A listener that removes every listener of the event while it is being sent.
class Remover : public CCObject
{
  public:
    void onEvent(CCObject* sender, unsigned int event)
    {
        // Removing every target of the event from inside the event.
        static_cast<CCControl*>(sender)->removeTargetWithActionForControlEvents(nullptr, nullptr, event);
        controls::hear("removed");
    }
};

TEST_F(Control, ListenersMayChangeTheListBeingSent)
{
    CCControl* control = CCControl::create();
    Remover remover;
    controls::Listener listener;
    control->addTargetWithActionForControlEvents(&remover, cccontrol_selector(Remover::onEvent), 1);
    control->addTargetWithActionForControlEvents(&listener, cccontrol_selector(controls::Listener::onEvent), 1);
    control->sendActionsForControlEvents(1);
    EXPECT_EQ(controls::heardText(), "removed, native 1"); // the walk is over a snapshot
    ASSERT_EQ(run("heardLog = {}"), "");
    control->sendActionsForControlEvents(1);
    EXPECT_EQ(controls::heardText(), "");
}

TEST_F(Control, LuaHandlersAreReleasedOnReplaceRemoveAndDestruction)
{
    // Stored Lua functions are counted to check that every handler the control drops is released.
    const int before = gui::storedFunctionCount(L);
    CCControl* control = CCControl::create();
    // The retain keeps the control alive across init until the explicit release below.
    control->retain();
    control->addHandleOfControlEvent(luaHandler(), 1);
    // Handler 1 is replaced and handler 2 is removed, so only one more stored function than before
    // remains.
    control->addHandleOfControlEvent(luaHandler(), 1); // replaces and releases the first
    EXPECT_EQ(gui::storedFunctionCount(L), before + 1);
    control->addHandleOfControlEvent(luaHandler(), 2);
    control->removeHandleOfControlEvent(2);
    EXPECT_EQ(gui::storedFunctionCount(L), before + 1);
    control->addHandleOfControlEvent(luaHandler(), 4);
    // init drops the handler for event 4 and frees its stored function.
    control->init(); // starts over with no handlers
    EXPECT_EQ(gui::storedFunctionCount(L), before);
    control->addHandleOfControlEvent(luaHandler(), 4);
    control->release();
    // Draining the pools lets the release destroy the control, which frees the last handler.
    luatest::drainPools();
    EXPECT_EQ(gui::storedFunctionCount(L), before);
}

TEST_F(Control, LuaErrorSkipsNoLaterEvent)
{
    CCControl* control = CCControl::create();
    ASSERT_EQ(run("failing = function() error('boom') end"), "");
    lua_getglobal(L, "failing");
    // The failing function is stored as the handler for bit 1, then popped off the Lua stack.
    control->addHandleOfControlEvent(toluafix_store_function(L, lua_gettop(L), 0), 1);
    lua_pop(L, 1);
    control->addHandleOfControlEvent(luaHandler(), 32);
    // The error from bit 1 does not stop the dispatch: the handler for 32 still runs.
    control->sendActionsForControlEvents(33);
    EXPECT_EQ(controls::heardText(), "lua 32");
}

TEST_F(Control, StatesAndTouchTests)
{
    CCControl* control = CCControl::create();
    EXPECT_EQ(control->getState(), CCControlStateNormal);
    control->setHighlighted(true);
    // Being disabled outweighs being highlighted. After re-enabling, the state is normal again
    // even though highlight was set.
    control->setEnabled(false);
    EXPECT_EQ(control->getState(), CCControlStateDisabled);
    control->setEnabled(true);
    EXPECT_EQ(control->getState(), CCControlStateNormal);

    // hasVisibleParents ignores the control's own visibility and turns false only once a parent is
    // hidden.
    control->setVisible(false);
    put(control, 0, 0);
    EXPECT_TRUE(control->hasVisibleParents());
    stage->setVisible(false);
    EXPECT_FALSE(control->hasVisibleParents());
    stage->setVisible(true);

    CCTouch touch;
    EXPECT_FALSE(CCControl::create()->isTouchInside(&touch)); // no parent

    // The union of (0,0,10,10) and (5,-5,10,10) runs from x 0 to 15 and y -5 to 10, so it is 15 by
    // 15 at (0,-5).
    EXPECT_TRUE(
        CCControlSupport::unionOfRects(CCRect(0, 0, 10, 10), CCRect(5, -5, 10, 10)).equals(CCRect(0, -5, 15, 15)));
}

// ---------------------------------------------------------------- button

class Button : public controls::ControlTest
{
};

TEST_F(Button, SizedFromItsTitleWithMargins)
{
    CCControlButton* button = CCControlButton::create("Play", "Arial", 24);
    ASSERT_TRUE(button);
    const CCSize label = button->getTitleLabel()->getContentSize();
    ASSERT_GT(label.width, 0);
    // The default size adds 16 to the label's width and 4 to its height, and the background gets
    // the same width.
    EXPECT_FLOAT_EQ(button->getContentSize().width, label.width + 16);
    EXPECT_FLOAT_EQ(button->getContentSize().height, label.height + 4);
    EXPECT_FLOAT_EQ(button->getBackgroundSprite()->getContentSize().width, label.width + 16);

    button->setPreferredSize(CCSize(200, 60));
    EXPECT_FLOAT_EQ(button->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(button->getContentSize().height, 60);
    // A zero preferred width falls back to the bare label width, without the margin.
    button->setPreferredSize(CCSize(0, 60));
    EXPECT_FLOAT_EQ(button->getContentSize().width, label.width);
    button->setPreferredSize(CCSize(0, 0));
    EXPECT_TRUE(button->doesAdjustBackgroundImage());

    // Titles per state fall back to the normal one.
    EXPECT_STREQ(button->getTitleForState(CCControlStateHighlighted)->getCString(), "Play");
    // The disabled title colour also falls back to the normal one; its green component is 255.
    EXPECT_EQ(button->getTitleColorForState(CCControlStateDisabled).g, 255);
}

// A node given again for the state it already shows stays: the table and the button's
// children were its only owners, and taking it out before putting it back freed it.
TEST_F(Button, ALabelOrBackgroundSetAgainForItsStateStays)
{
    // A label that records its own destruction through the flag, so the test can see whether it
    // was freed.
    struct Watched : CCLabelTTF
    {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    CCControlButton* button = CCControlButton::create("Play", "Arial", 24);
    ASSERT_TRUE(button);
    button->retain();
    bool gone = false;
    auto* label = new Watched();
    ASSERT_TRUE(label->initWithString("Go", "Arial", 24));
    label->gone = &gone;
    button->setTitleLabelForState(label, CCControlStateHighlighted);
    label->release(); // the button's table and children hold it now
    // Setting the label again for the state it already has must not free it.
    button->setTitleLabelForState(label, CCControlStateHighlighted);
    ASSERT_FALSE(gone);
    EXPECT_EQ(button->getTitleLabelForState(CCControlStateHighlighted), label);
    EXPECT_EQ(label->getParent(), button);
    button->setHighlighted(true);
    EXPECT_EQ(button->getTitleLabel(), label);

    CCScale9Sprite* background = CCScale9Sprite::create();
    // A background sprite set twice for the same state likewise stays in the table and stays a
    // child of the button.
    button->setBackgroundSpriteForState(background, CCControlStateDisabled);
    button->setBackgroundSpriteForState(background, CCControlStateDisabled);
    EXPECT_EQ(button->getBackgroundSpriteForState(CCControlStateDisabled), background);
    EXPECT_EQ(background->getParent(), button);
    button->release();
}

TEST_F(Button, RefusesMissingParts)
{
    // Creation fails with a null label, with a null background, or with a label node that lacks
    // the label interface.
    EXPECT_EQ(CCControlButton::create(nullptr, CCScale9Sprite::create()), nullptr);
    EXPECT_EQ(CCControlButton::create(CCLabelTTF::create("x", "Arial", 12), nullptr), nullptr);
    EXPECT_EQ(CCControlButton::create(CCNode::create(), CCScale9Sprite::create()), nullptr); // no label interface
}

TEST_F(Button, TouchSequenceSendsDragAndUpEvents)
{
    CCControlButton* button = CCControlButton::create("Press", "Arial", 30);
    button->setPreferredSize(CCSize(200, 80));
    put(button, 320, 480); // 220..420 x 440..520
    controls::Listener listener;
    // 0x1FF covers the nine lowest bits, so every event the touches produce is heard.
    button->addTargetWithActionForControlEvents(&listener, cccontrol_selector(controls::Listener::onEvent), 0x1FF);

    // Down inside gives 1. The move to 600 leaves the box (16), 610 stays outside (4), 330 comes
    // back in (8) and 320 stays inside (2). Lifting the touch inside gives 32.
    gui::touchBegan(320, 480);
    EXPECT_TRUE(button->isPushed());
    EXPECT_EQ(button->getState(), CCControlStateHighlighted);
    gui::touchMoved(600, 480);
    gui::touchMoved(610, 480);
    gui::touchMoved(330, 480);
    gui::touchMoved(320, 480);
    gui::touchEnded(320, 480);
    EXPECT_EQ(controls::heardText(), "native 1, native 16, native 4, native 8, native 2, native 32");
    EXPECT_FALSE(button->isPushed());

    ASSERT_EQ(run("heardLog = {}"), "");
    stage->setVisible(false); // an invisible parent: the touch is not claimed
    gui::touchBegan(320, 480);
    gui::touchEnded(320, 480);
    stage->setVisible(true);
    EXPECT_EQ(controls::heardText(), "");
}

TEST_F(Button, ZoomsWhilePressed)
{
    CCControlButton* button = CCControlButton::create("Zoom", "Arial", 30);
    put(button, 320, 480);
    button->setHighlighted(true);
    // Highlighting starts an action under the zoom tag.
    ASSERT_TRUE(button->getActionByTag(static_cast<int>(CCControlButton::kZoomActionTag)));
    // After a step of zero and one of 0.06 seconds the scale has reached 1.1.
    controls::advance(0);
    controls::advance(0.06f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    // Once the button is selected, highlighting it again leaves the scale at 1.0.
    button->setSelected(true);
    button->setHighlighted(true);
    controls::advance(0);
    controls::advance(0.06f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f); // a selected button does not grow
}

} // namespace
