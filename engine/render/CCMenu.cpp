// CCMenu: touch tracking over its items and the column, row and grid layouts.
#include "engine/render/CCMenu.h"

#include <algorithm>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCMenuItem.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouch.h"
#include "engine/runtime/CCTouchDispatcher.h"

namespace engine {

namespace {

// Turns single touches into menu item selection and activation, and places children in layouts.
// The menu fills the window and has its origin at the window centre, so every layout positions
// children around (0, 0). Touch handling has two states: ccTouchBegan claims a touch only when it
// lands on an enabled, visible item and moves to tracking; ccTouchMoved moves the selection; ended
// or cancelled returns to waiting, and only ended activates. The grid layouts check their counts
// with readGridCounts, then make one pass to measure and a second to place. kDefaultPadding is the
// gap used by the single-line layouts.
constexpr float kDefaultPadding = 5.0f;

// Item counts of the rows (or columns) of a grid layout: every entry a CCInteger of at least
// 1, together covering every child. False (and a log line) otherwise.
bool readGridCounts(CCArray* counts, unsigned int children, std::vector<unsigned int>* out)
{
    // A 64-bit sum, so that huge counts cannot wrap around and appear to cover too few children.
    unsigned long long covered = 0;
    // A null array counts as empty, so it passes only when there are no children.
    for (unsigned int i = 0; counts && i < counts->count(); ++i) {
        auto* value = dynamic_cast<CCInteger*>(counts->objectAtIndex(i));
        if (!value || value->getValue() < 1) {
            CCLogError("Menu: grid layout counts must be whole numbers of at least 1");
            return false;
        }
        out->push_back(static_cast<unsigned int>(value->getValue()));
        covered += out->back();
    }
    // Counts may cover more children than exist; only too few fail. Example: counts 2 and 2 with
    // five children fail.
    if (covered < children) {
        CCLogError("Menu: grid layout counts leave children without a place");
        return false;
    }
    return true;
}

template <typename Fn> void forEachChild(CCNode* node, Fn fn)
{
    // Nothing happens for a node that has no children array.
    CCArray* children = node->getChildren();
    if (!children)
        return;
    for (unsigned int i = 0; i < children->count(); ++i)
        fn(static_cast<CCNode*>(children->objectAtIndex(i)));
}

} // namespace

CCMenu* CCMenu::create()
{
    return createWithArray(nullptr);
}

CCMenu* CCMenu::create(CCMenuItem* item, ...)
{
    va_list rest;
    va_start(rest, item);
    CCMenu* menu = createWithItemList(item, rest);
    va_end(rest);
    return menu;
}

CCMenu* CCMenu::createWithItemList(CCMenuItem* first, va_list rest)
{
    // A null first item gives an empty menu. Otherwise items are read until the first null
    // argument, so the list must end with nullptr.
    if (!first)
        return createWithArray(nullptr);
    CCArray* items = CCArray::create();
    for (CCMenuItem* item = first; item; item = va_arg(rest, CCMenuItem*))
        items->addObject(item);
    return createWithArray(items);
}

CCMenu* CCMenu::createWithItem(CCMenuItem* item)
{
    // The nullptr ends the variadic list after the single item.
    return create(item, nullptr);
}

CCMenu* CCMenu::createWithArray(CCArray* items)
{
    auto* menu = new CCMenu();
    if (!menu->initWithItemArray(items)) {
        // A failed initialiser releases the new menu and yields null.
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool CCMenu::init()
{
    return initWithItemArray(nullptr);
}

bool CCMenu::initWithItemArray(CCArray* items)
{
    if (!CCLayer::init())
        return false;
    // Touches are taken one at a time at kCCMenuHandlerPriority.
    setTouchPriority(kCCMenuHandlerPriority);
    setTouchMode(kCCTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // With the anchor ignored for position, the menu's origin sits at its position, which is the
    // window centre, so children at (0, 0) appear centred.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(s);
    setPosition(CCPoint(s.width / 2, s.height / 2));

    // Each item's z order is its index in the array.
    for (unsigned int i = 0; items && i < items->count(); ++i)
        addChild(static_cast<CCNode*>(items->objectAtIndex(i)), static_cast<int>(i));

    m_pSelectedItem = nullptr;
    m_eState = kCCMenuStateWaiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenu::addChild(CCNode* child)
{
    CCLayer::addChild(child);
}

void CCMenu::addChild(CCNode* child, int z)
{
    CCLayer::addChild(child, z);
}

void CCMenu::addChild(CCNode* child, int z, int tag)
{
    CCLayer::addChild(child, z, tag);
}

void CCMenu::removeChild(CCNode* child, bool cleanup)
{
    // Clears the selection when the selected item leaves, so a touch in progress no longer acts on
    // it.
    if (child && child == m_pSelectedItem)
        m_pSelectedItem = nullptr;
    CCLayer::removeChild(child, cleanup);
}

void CCMenu::onExit()
{
    // Leaving the scene in the middle of a touch unselects the item without activating it and
    // returns to waiting, so the next touch can begin.
    if (m_eState == kCCMenuStateTrackingTouch) {
        if (m_pSelectedItem)
            m_pSelectedItem->unselected();
        m_pSelectedItem = nullptr;
        m_eState = kCCMenuStateWaiting;
    }
    CCLayer::onExit();
}

void CCMenu::setHandlerPriority(int priority)
{
    CCDirector::sharedDirector()->getTouchDispatcher()->changeDelegatePriority(priority, this);
}

void CCMenu::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->registerTargetedDelegate(this, getTouchPriority(), true);
}

// ---------------------------------------------------------------------------------------
// Touches

bool CCMenu::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    // A second touch is refused while another is being tracked.
    if (m_eState != kCCMenuStateWaiting || !isVisible() || !m_bEnabled)
        return false;
    // A hidden ancestor hides the menu too, so touches are refused then.
    for (CCNode* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible())
            return false;
    }
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem)
        return false;
    m_eState = kCCMenuStateTrackingTouch;
    m_pSelectedItem->selected();
    // Returning true claims the touch, so its moved, ended and cancelled calls come to this menu.
    return true;
}

void CCMenu::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    CCMenuItem* item = itemForTouch(touch);
    // The highlight changes only when the item under the touch changes. Moving onto empty space
    // leaves no item selected, and a touch that ends there activates nothing.
    if (item == m_pSelectedItem)
        return;
    if (m_pSelectedItem)
        m_pSelectedItem->unselected();
    m_pSelectedItem = item;
    if (m_pSelectedItem)
        m_pSelectedItem->selected();
}

void CCMenu::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    // Only an item still selected when the touch lifts is activated.
    if (m_pSelectedItem) {
        // The item's handlers may remove it from the menu: keep it alive through both calls.
        CCMenuItem* item = m_pSelectedItem;
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    m_eState = kCCMenuStateWaiting;
}

void CCMenu::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    // A cancelled touch unselects the item without activating it.
    if (m_pSelectedItem)
        m_pSelectedItem->unselected();
    m_eState = kCCMenuStateWaiting;
}

CCMenuItem* CCMenu::itemForTouch(CCTouch* touch)
{
    const CCPoint location = touch->getLocation();
    CCArray* children = getChildren();
    if (!children)
        return nullptr;
    // The first matching child in children order wins; children that are not menu items, or are
    // hidden or disabled, are skipped.
    for (unsigned int i = 0; i < children->count(); ++i) {
        auto* item = dynamic_cast<CCMenuItem*>(children->objectAtIndex(i));
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        const CCPoint local = item->convertToNodeSpace(location);
        CCRect r = item->rect();
        // rect() is in the parent's space. Zeroing its origin tests the touch, in the item's own
        // space, against the box from (0, 0) to the item's width and height.
        r.origin = CCPoint(0, 0);
        if (r.containsPoint(local))
            return item;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Layouts

void CCMenu::alignItemsVertically()
{
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void CCMenu::alignItemsVerticallyWithPadding(float padding)
{
    if (!getChildren())
        return;
    // Starting at minus padding means n children add n − 1 gaps: the total is the sum of scaled
    // heights plus (n − 1) times the padding.
    float height = -padding;
    forEachChild(this, [&](CCNode* child) { height += child->getContentSize().height * child->getScaleY() + padding; });
    // Example: heights 20 and 30 with padding 5 give a total of 55. y starts at 27.5, the centres
    // land at 17.5 and -12.5, and the stack spans -27.5 to 27.5.
    float y = height / 2.0f;
    forEachChild(this, [&](CCNode* child) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(CCPoint(0, y - h / 2.0f));
        y -= h + padding;
    });
}

void CCMenu::alignItemsHorizontally()
{
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void CCMenu::alignItemsHorizontallyWithPadding(float padding)
{
    if (!getChildren())
        return;
    float width = -padding;
    forEachChild(this, [&](CCNode* child) { width += child->getContentSize().width * child->getScaleX() + padding; });
    // Same as the vertical layout along x, left to right: x starts at minus half the total width,
    // and each child is centred on its own span.
    float x = -width / 2.0f;
    forEachChild(this, [&](CCNode* child) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(CCPoint(x + w / 2.0f, 0));
        x += w + padding;
    });
}

void CCMenu::alignItemsInColumnsWithArray(CCArray* rowArray)
{
    std::vector<unsigned int> rows;
    if (!readGridCounts(rowArray, getChildrenCount(), &rows))
        return;

    // Row heights use unscaled content heights truncated to integers, with 5 units between rows,
    // as in the second pass.
    int height = -5;
    unsigned int row = 0, rowHeight = 0, count = 0;
    forEachChild(this, [&](CCNode* child) {
        rowHeight = std::max(rowHeight, static_cast<unsigned int>(child->getContentSize().height));
        // A row closes once it holds rows[row] children.
        if (++count >= rows[row]) {
            height += static_cast<int>(rowHeight) + 5;
            count = 0;
            rowHeight = 0;
            ++row;
        }
    });

    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // Integer halving of the total height; for example, 55 gives 27.
    float y = static_cast<float>(height / 2);
    float x = 0, w = 0;
    unsigned int columns = 0;
    row = rowHeight = count = 0;
    forEachChild(this, [&](CCNode* child) {
        if (columns == 0) {
            columns = rows[row];
            // Each row splits the window width into columns + 1 equal steps and puts item centres
            // on the inner marks, then shifts them left by half the width. Example: width 480 with
            // 2 columns gives w = 160 and centres at -80 and 80.
            w = s.width / (columns + 1);
            x = w;
        }
        const float h = child->getContentSize().height;
        rowHeight = std::max(rowHeight, static_cast<unsigned int>(h));
        child->setPosition(CCPoint(x - s.width / 2, y - h / 2));
        x += w;
        if (++count >= columns) {
            // The next row starts below this row's tallest child plus 5.
            y -= rowHeight + 5;
            count = columns = rowHeight = 0;
            ++row;
        }
    });
}

void CCMenu::alignItemsInRowsWithArray(CCArray* columnArray)
{
    std::vector<unsigned int> columns;
    if (!readGridCounts(columnArray, getChildrenCount(), &columns))
        return;

    std::vector<unsigned int> columnWidths;
    std::vector<int> columnHeights;
    // The width counts 10 units between columns; each column's height sums its children with 5
    // units between them.
    int width = -10, columnHeight = -5;
    unsigned int column = 0, columnWidth = 0, count = 0;
    forEachChild(this, [&](CCNode* child) {
        columnWidth = std::max(columnWidth, static_cast<unsigned int>(child->getContentSize().width));
        columnHeight += static_cast<int>(child->getContentSize().height + 5);
        if (++count >= columns[column]) {
            columnWidths.push_back(columnWidth);
            columnHeights.push_back(columnHeight);
            width += static_cast<int>(columnWidth) + 10;
            count = columnWidth = 0;
            columnHeight = -5;
            ++column;
        }
    });
    if (count > 0) { // a last column the children do not fill still has its place
        columnWidths.push_back(columnWidth);
        columnHeights.push_back(columnHeight);
    }

    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    int x = -(width / 2);
    float y = 0;
    unsigned int rows = 0;
    column = columnWidth = count = 0;
    forEachChild(this, [&](CCNode* child) {
        if (rows == 0) {
            rows = columns[column];
            // Each column starts from its own measured height and steps down by each child's
            // height plus 10, shifted by half the window height.
            y = static_cast<float>(columnHeights[column]);
        }
        columnWidth = std::max(columnWidth, static_cast<unsigned int>(child->getContentSize().width));
        // Children are centred on their column's measured width.
        child->setPosition(CCPoint(static_cast<float>(x) + columnWidths[column] / 2, y - s.height / 2));
        y -= child->getContentSize().height + 10;
        if (++count >= rows) {
            x += static_cast<int>(columnWidth) + 5;
            count = rows = columnWidth = 0;
            ++column;
        }
    });
}

} // namespace engine
