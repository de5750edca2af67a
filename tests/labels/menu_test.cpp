// Menus and menu items on a 480 x 320 window: touch tracking, activation order, layouts,
// the label zoom, disabled colours, sprite images and toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCInteger.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCMenu.h"
#include "engine/render/CCMenuItem.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouch.h"
#include "tests/labels/WindowView.h"

using namespace engine;

namespace {

// A function-local static log shared by the items and listeners below; SetUp clears it before each
// test, and it outlives every object that writes to it.
std::vector<std::string>& calls()
{
    static std::vector<std::string> log;
    return log;
}

// A base item of a given size that records what the menu tells it.
class RecordingItem : public CCMenuItem
{
  public:
    // Builds an item with no listener, then sets its size; it is autoreleased, so the caller does
    // not own it.
    static RecordingItem* make(const std::string& name, float w, float h)
    {
        auto* item = new RecordingItem();
        item->name = name;
        // The size is set after initWithListener.
        item->initWithListener(nullptr, nullptr);
        item->setContentSize(CCSize(w, h));
        item->autorelease();
        return item;
    }
    // Each override records the call and then runs the base version, so the base item's own state
    // changes still happen.
    void selected() override
    {
        calls().push_back(name + " selected");
        CCMenuItem::selected();
    }
    void unselected() override
    {
        calls().push_back(name + " unselected");
        CCMenuItem::unselected();
    }
    void activate() override
    {
        calls().push_back(name + " activate");
        CCMenuItem::activate();
    }
    std::string name;
};

// Counts its taps; the tests keep it on the stack and pass its address as the item's target.
class Listener : public CCObject
{
  public:
    void onTap(CCObject*) { ++taps; }
    int taps = 0;
};

// A listener whose taps go to the shared log, which outlives it.
class LoggingListener : public CCObject
{
  public:
    void onTap(CCObject*) { calls().push_back("listener tapped"); }
};

class MenuTest : public ::testing::Test
{
  protected:
    // The window view is attached once for the whole suite; every touch position below assumes its
    // 480 × 320 size.
    static void SetUpTestSuite() { ASSERT_NE(labeltest::attachWindowView(), nullptr); }
    void SetUp() override { calls().clear(); }
    // Popping the autorelease pool lets go of what each test autoreleased before the next test
    // runs.
    void TearDown() override { CCAutoreleasePoolStack::sharedPoolStack()->pop(); }

    // A touch at a GL point of the window (origin bottom left).
    CCTouch* touchAt(float x, float y)
    {
        auto* touch = new CCTouch();
        touch->autorelease();
        // setTouchInfo takes y from the top of the window, so the GL y is flipped against the
        // height of 320: GL (20, 20) becomes (20, 300).
        touch->setTouchInfo(0, x, 320 - y);
        return touch;
    }
    // Advances the director's action manager by dt directly, without drawing a frame.
    static void step(float dt) { CCDirector::sharedDirector()->getActionManager()->update(dt); }
};

// Two 100 x 40 items side by side: A centred at window (190, 160), B at (290, 160).
CCMenu* twoItemMenu(RecordingItem** a, RecordingItem** b)
{
    *a = RecordingItem::make("A", 100, 40);
    *b = RecordingItem::make("B", 100, 40);
    (*a)->setPosition(CCPoint(-50, 0));
    (*b)->setPosition(CCPoint(50, 0));
    // With A at x -50 and B at +50 about a menu origin at window x 240, the centres are 240 - 50 =
    // 190 and 240 + 50 = 290.
    return CCMenu::create(*a, *b, nullptr);
}

} // namespace

TEST_F(MenuTest, TouchOutsideEveryItemIsNotClaimed)
{
    RecordingItem *a, *b;
    CCMenu* menu = twoItemMenu(&a, &b);
    // (20, 20) lies outside A's box (140 to 240 across, 140 to 180 up) and outside B's (240 to
    // 340), so the touch is not claimed and no item is told anything.
    EXPECT_FALSE(menu->ccTouchBegan(touchAt(20, 20), nullptr));
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    EXPECT_TRUE(calls().empty());
}

TEST_F(MenuTest, SlidingReselectsAndReleaseUnselectsThenActivates)
{
    RecordingItem *a, *b;
    CCMenu* menu = twoItemMenu(&a, &b);
    ASSERT_TRUE(menu->ccTouchBegan(touchAt(190, 160), nullptr));
    EXPECT_EQ(menu->getState(), kCCMenuStateTrackingTouch);
    // While one touch is tracked, a second begin is refused even on another item.
    EXPECT_FALSE(menu->ccTouchBegan(touchAt(290, 160), nullptr)); // one touch at a time
    // Moving onto B unselects A and selects B; the end then unselects B before activating it.
    menu->ccTouchMoved(touchAt(290, 160), nullptr);
    menu->ccTouchEnded(touchAt(290, 160), nullptr);
    const std::vector<std::string> expected{"A selected", "A unselected", "B selected", "B unselected", "B activate"};
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
}

TEST_F(MenuTest, SlidingOffAllItemsActivatesNothing)
{
    RecordingItem *a, *b;
    CCMenu* menu = twoItemMenu(&a, &b);
    ASSERT_TRUE(menu->ccTouchBegan(touchAt(190, 160), nullptr));
    // The touch moves to (10, 10), off both items: A is unselected, and the end finds no item to
    // activate.
    menu->ccTouchMoved(touchAt(10, 10), nullptr);
    menu->ccTouchEnded(touchAt(10, 10), nullptr);
    const std::vector<std::string> expected{"A selected", "A unselected"};
    EXPECT_EQ(calls(), expected);
}

// Neither the item a touch is on nor an item's listener is held: one deleted meanwhile is
// neither told of the touch's end nor called.
TEST_F(MenuTest, ATouchedItemOrAListenerDeletedMeanwhileIsLeftAlone)
{
    RecordingItem *a, *b;
    CCMenu* menu = twoItemMenu(&a, &b);
    menu->retain();
    // After the pop only the menu holds A and B, and the test's extra retain keeps the menu itself
    // alive.
    CCAutoreleasePoolStack::sharedPoolStack()->pop(); // the menu holds the items alone
    ASSERT_TRUE(menu->ccTouchBegan(touchAt(190, 160), nullptr));
    // Removing the children deletes A while the touch is on it; the end of the touch must then
    // neither unselect nor activate it.
    menu->removeAllChildrenWithCleanup(true);
    menu->ccTouchEnded(touchAt(190, 160), nullptr);
    EXPECT_EQ(calls(), std::vector<std::string>{"A selected"});
    menu->release();

    calls().clear();
    auto* listener = new LoggingListener();
    RecordingItem* item = RecordingItem::make("C", 10, 10);
    // The item is initialised again, this time with a listener; activate calls the listener after
    // recording itself.
    item->initWithListener(listener, menu_selector(LoggingListener::onTap));
    item->activate();
    // The listener came from new, so this release deletes it; the second activate must not call
    // it.
    listener->release();
    item->activate();
    EXPECT_EQ(calls(), (std::vector<std::string>{"C activate", "listener tapped", "C activate"}));
}

TEST_F(MenuTest, DisabledInvisibleItemsAndHiddenParentsClaimNothing)
{
    RecordingItem *a, *b;
    CCMenu* menu = twoItemMenu(&a, &b);
    // A disabled item, an invisible item and a menu under a hidden parent all leave the touch
    // unclaimed.
    a->setEnabled(false);
    EXPECT_FALSE(menu->ccTouchBegan(touchAt(190, 160), nullptr));
    b->setVisible(false);
    EXPECT_FALSE(menu->ccTouchBegan(touchAt(290, 160), nullptr));
    b->setVisible(true);
    CCNode* parent = CCNode::create();
    parent->addChild(menu);
    parent->setVisible(false);
    EXPECT_FALSE(menu->ccTouchBegan(touchAt(290, 160), nullptr));
}

TEST_F(MenuTest, AlignVerticallyAndHorizontally)
{
    CCMenu* menu = CCMenu::create(RecordingItem::make("A", 10, 20), RecordingItem::make("B", 30, 30), nullptr);
    // Vertical layout with a padding of 5: total 20 + 5 + 30 = 55, so y starts at 27.5; A sits at
    // 27.5 - 10 = 17.5 and B at 27.5 - 20 - 5 - 15 = -12.5.
    menu->alignItemsVertically();
    CCArray* items = menu->getChildren();
    EXPECT_FLOAT_EQ(static_cast<CCNode*>(items->objectAtIndex(0))->getPositionY(), 17.5f);
    EXPECT_FLOAT_EQ(static_cast<CCNode*>(items->objectAtIndex(1))->getPositionY(), -12.5f);
    menu->alignItemsHorizontally();
    // W = 10 + 5 + 30 = 45: x from -22.5.
    EXPECT_FLOAT_EQ(static_cast<CCNode*>(items->objectAtIndex(0))->getPositionX(), -17.5f);
    // B's centre is -22.5 + 10 + 5 + 15 = 7.5.
    EXPECT_FLOAT_EQ(static_cast<CCNode*>(items->objectAtIndex(1))->getPositionX(), 7.5f);
}

TEST_F(MenuTest, AlignInColumnsSpreadsRowsOverTheWindow)
{
    CCMenu* menu = CCMenu::create(RecordingItem::make("A", 10, 40), RecordingItem::make("B", 10, 40),
                                  RecordingItem::make("C", 10, 40), nullptr);
    // The first row holds two items (A and B) and the second holds one (C).
    CCArray* rows = CCArray::create();
    rows->addObject(CCInteger::create(2));
    rows->addObject(CCInteger::create(1));
    menu->alignItemsInColumnsWithArray(rows);
    CCArray* items = menu->getChildren();
    auto at = [items](unsigned int i) { return static_cast<CCNode*>(items->objectAtIndex(i)); };
    // A row of n items splits the width of 480 into n + 1 steps: for two, 480 / 3 = 160, so 160 -
    // 240 = -80 and 320 - 240 = 80; for one, 480 / 2 - 240 = 0.
    EXPECT_FLOAT_EQ(at(0)->getPositionX(), -80);
    EXPECT_FLOAT_EQ(at(1)->getPositionX(), 80);
    EXPECT_FLOAT_EQ(at(2)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(at(0)->getPositionY(), 42 - 20); // total height 85, integer half 42
    // The second row is one row height plus padding lower: 42 - (40 + 5) - 20.
    EXPECT_FLOAT_EQ(at(2)->getPositionY(), 42 - 45 - 20);
}

TEST_F(MenuTest, GridLayoutsRejectCountsThatCannotPlaceEveryChild)
{
    CCMenu* menu = CCMenu::create(RecordingItem::make("A", 10, 40), RecordingItem::make("B", 10, 40), nullptr);
    CCArray* items = menu->getChildren();
    static_cast<CCNode*>(items->objectAtIndex(0))->setPosition(CCPoint(7, 7));
    // With two children, counts of 0, 1 and -3 cannot place both, so neither layout may move A
    // from the x of 7 set above.
    for (int bad : {0, 1, -3}) {
        CCArray* counts = CCArray::create();
        counts->addObject(CCInteger::create(bad));
        menu->alignItemsInColumnsWithArray(counts);
        menu->alignItemsInRowsWithArray(counts);
        EXPECT_FLOAT_EQ(static_cast<CCNode*>(items->objectAtIndex(0))->getPositionX(), 7) << bad;
    }
    // A null array is ignored too.
    menu->alignItemsInColumnsWithArray(nullptr);
    EXPECT_FLOAT_EQ(static_cast<CCNode*>(items->objectAtIndex(0))->getPositionX(), 7);

    // A last column left short still lays out.
    CCArray* counts = CCArray::create();
    counts->addObject(CCInteger::create(3));
    // One column asked to hold three, with only two children, still lays out and moves A.
    menu->alignItemsInRowsWithArray(counts);
    EXPECT_NE(static_cast<CCNode*>(items->objectAtIndex(0))->getPositionY(), 7);
}

TEST_F(MenuTest, LabelItemZoomsWhilePressedAndSnapsBackOnActivation)
{
    Listener listener;
    auto* item = new CCMenuItemLabel();
    item->initWithLabelNode(CCLabelTTF::create("Play", "Helvetica", 20), &listener, menu_selector(Listener::onTap));
    item->autorelease();
    // The item is entered by hand, since it is in no running scene, and it is exited at the end.
    item->onEnter();
    item->setScale(2);
    item->selected();
    // A step of zero starts the zoom; each 0.05 after it adds 0.2: from scale 2 it is halfway at
    // 2.2 and reaches 2.4, which is 1.2 times 2, after 0.1.
    step(0.0f); // the frame of the press starts the zoom
    step(0.05f);
    EXPECT_NEAR(item->getScale(), 2.2f, 1e-4);
    step(0.05f);
    EXPECT_NEAR(item->getScale(), 2.4f, 1e-4);
    // Activation restores the scale of 2, calls the listener once and removes the zoom action by
    // its tag.
    item->activate();
    EXPECT_FLOAT_EQ(item->getScale(), 2);
    EXPECT_EQ(listener.taps, 1);
    EXPECT_EQ(item->getActionByTag(kCCZoomActionTag), nullptr);
    item->onExit();
}

TEST_F(MenuTest, DisabledLabelItemGreysItsLabelAndIgnoresActivation)
{
    Listener listener;
    CCLabelTTF* label = CCLabelTTF::create("Red", "Helvetica", 20);
    label->setColor(ccColor3B{255, 0, 0});
    auto* item = new CCMenuItemLabel();
    item->initWithLabelNode(label, &listener, menu_selector(Listener::onTap));
    item->autorelease();
    // The item takes its content size from the label.
    EXPECT_TRUE(item->getContentSize().equals(label->getContentSize()));
    item->setEnabled(false);
    // Disabling sets the label to grey 126, 126, 126; enabling again restores the red it had
    // before.
    EXPECT_EQ(label->getColor().r, 126);
    EXPECT_EQ(label->getColor().g, 126);
    EXPECT_EQ(label->getColor().b, 126);
    item->activate();
    EXPECT_EQ(listener.taps, 0);
    item->setEnabled(true);
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getColor().g, 0);
}

TEST_F(MenuTest, FontItemsTakeTheDefaultsOfTheirCreation)
{
    // Made before the defaults change, this item keeps size 32 and Marker Felt; each item keeps
    // the defaults of the moment it was created.
    CCMenuItemFont* before = CCMenuItemFont::create("Old");
    CCMenuItemFont::setFontSize(48);
    CCMenuItemFont::setFontName("Helvetica");
    CCMenuItemFont* after = CCMenuItemFont::create("New");
    EXPECT_EQ(before->fontSizeObj(), 32u);
    EXPECT_STREQ(before->fontNameObj(), "Marker Felt");
    EXPECT_EQ(after->fontSizeObj(), 48u);
    EXPECT_STREQ(after->fontNameObj(), "Helvetica");
    // Changing the size rebuilds the label at 10 and keeps the string "New".
    after->setFontSizeObj(10);
    EXPECT_STREQ(static_cast<CCLabelTTF*>(after->getLabel())->getString(), "New");
    EXPECT_FLOAT_EQ(static_cast<CCLabelTTF*>(after->getLabel())->getFontSize(), 10);
    // The font defaults are static, so they are put back for the tests that follow.
    CCMenuItemFont::setFontSize(32);
    CCMenuItemFont::setFontName("Marker Felt");
}

TEST_F(MenuTest, SpriteItemShowsTheImageOfItsState)
{
    CCNode* normal = CCNode::create();
    normal->setContentSize(CCSize(50, 20));
    CCNode* pressed = CCNode::create();
    CCNode* disabled = CCNode::create();
    CCMenuItemSprite* item = CCMenuItemSprite::create(normal, pressed, disabled);
    // The item's size is that of the normal image, 50 × 20; at first only the normal image is
    // visible.
    EXPECT_TRUE(item->getContentSize().equals(CCSize(50, 20)));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(pressed->isVisible());
    item->unselected();
    // Disabled, the item hides the normal image and shows the disabled one.
    item->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());

    CCNode* only = CCNode::create();
    // With no disabled image, disabling leaves the normal image showing.
    CCMenuItemSprite* plain = CCMenuItemSprite::create(only, nullptr);
    plain->setEnabled(false);
    EXPECT_TRUE(only->isVisible());
}

TEST_F(MenuTest, ToggleCyclesThroughItsSubItems)
{
    RecordingItem* first = RecordingItem::make("one", 10, 10);
    CCMenuItemToggle* toggle = CCMenuItemToggle::create(first);
    toggle->addSubItem(RecordingItem::make("two", 20, 20));
    toggle->addSubItem(RecordingItem::make("three", 30, 30));
    // Selecting index 2 shows "three", and the toggle takes its 30 × 30 size.
    toggle->setSelectedIndex(2);
    EXPECT_TRUE(toggle->getContentSize().equals(CCSize(30, 30)));
    // Activation moves to the next index and wraps around: (2 + 1) mod 3 = 0.
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_TRUE(toggle->getContentSize().equals(CCSize(10, 10)));
    EXPECT_EQ(toggle->getChildByTag(kCCCurrentItem), first);
    // The current sub-item is placed at the centre of the toggle's size: half of 10 is 5.
    EXPECT_FLOAT_EQ(first->getPositionX(), 5);
    toggle->setSelectedIndex(7); // beyond the sub-items: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);

    // Made from null, the toggle has no sub-items, so even index 0 lies beyond them and is
    // ignored.
    CCMenuItemToggle* empty = CCMenuItemToggle::create(nullptr);
    empty->setSelectedIndex(0);
    // The index stays at the largest unsigned int, not 0.
    EXPECT_EQ(empty->getSelectedIndex(), 0xFFFFFFFFu);
    empty->activate(); // no sub-items: nothing to cycle
    EXPECT_EQ(empty->selectedItem(), nullptr);
}
