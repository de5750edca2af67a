/*
 * Keeps a small ring of item widgets, each loaded from the item layout file, over a list of
 * m_count rows of equal pitch (item height plus margin). The inner container is sized for all
 * rows. Each frame, update works out from the container's position which row sits at the top,
 * rotates the ring so items leaving one end come back at the other, and hands each item whose row
 * changed to the Lua listener to be refilled. Items are made lazily: onEnter makes up to the
 * initial count, and update adds at most one more per frame until enough cover the view.
 * Operations that call the listener run inside a DataPass scope, so refreshView and updateAll
 * called from inside the listener are refused.
 */
#include "extensions/gui/UIListViewExTwo.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCArray.h"
#include "extensions/gui/GUIReader.h"
#include "scripting/lua/CCLuaEngine.h"

namespace engine {
namespace extension {

UIListViewExTwo::~UIListViewExTwo()
{
    // Null only when init failed before the array was made.
    if (m_items) {
        m_items->removeAllObjects();
        m_items->release();
    }
}

UIListViewExTwo* UIListViewExTwo::create()
{
    return createWidget<UIListViewExTwo>();
}

bool UIListViewExTwo::init()
{
    if (!initScrollView())
        return false;
    m_firstIndex = 0;
    m_items = CCArray::create();
    // Retained so the array outlives create; the destructor releases it.
    m_items->retain();
    // Rows stack top to bottom, though placeItem still sets each item's y itself.
    m_innerContainer->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    return true;
}

void UIListViewExTwo::setDirection(int direction)
{
    setListDirection(direction);
}

void UIListViewExTwo::setItemModel(const char* jsonFile)
{
    m_itemModelFile = jsonFile ? jsonFile : "";
    // The model is loaded only to learn the item size; appendItem loads each live item again from
    // the stored name. A null name or a file giving no widget marks the model failed, so
    // appendItem makes nothing until a working file is set.
    UIWidget* model = jsonFile ? GUIReader::shareReader()->widgetFromJsonFile(jsonFile) : nullptr;
    m_itemModelFailed = model == nullptr;
    m_itemSize = model ? model->getContentSize() : CCSize(0, 0);
}

void UIListViewExTwo::setCount(int count)
{
    m_count = count;
    // Only marks the size stale; update or refreshView applies it once, however many calls come
    // first.
    m_innerSizeDirty = true;
}

void UIListViewExTwo::setItemsMargin(float margin)
{
    if (margin == m_itemsMargin)
        return;
    m_itemsMargin = margin;
    m_innerSizeDirty = true;
}

unsigned UIListViewExTwo::getLiveItemCount() const
{
    return m_items->count();
}

UIWidget* UIListViewExTwo::liveItem(unsigned position) const
{
    return static_cast<UIWidget*>(m_items->objectAtIndex(position));
}

// ---------------------------------------------------------------- geometry

namespace {
constexpr float kMinPitch = 1.0f;

// A count of rows from a size a script may have made negative, huge or not a number.
int rowCount(float rows)
{
    // NaN and anything not above zero give 0, larger values are capped at INT32_MAX / 2, and the
    // rest are truncated: 7.9 gives 7.
    return rows > 0 ? static_cast<int>(std::min(rows, static_cast<float>(INT32_MAX / 2))) : 0;
}
} // namespace

int UIListViewExTwo::computeFirstIndex() const
{
    // Items without height cannot be recycled: every row stays where it was made.
    if (!(pitch() > 0))
        return 0;
    // Distance from the container's top edge to the view's top edge, taking the container's
    // position as its bottom-left corner: 0 at the head of the list, growing as the content moves
    // up.
    const float scrolled = m_innerContainer->getPosition().y + m_innerContainer->getSize().height - m_size.height;
    // Example: pitch 60 and 130 scrolled give 2.16, so row 2 is first; a negative distance gives
    // row 0.
    return rowCount(scrolled / pitch());
}

// Example: view 300, margin 10, item 50 give pitch 60, then (10 + 300) / 60 + 2 = 7.17, so 7
// items, two more than whole rows fit, for rows cut at either edge.
int UIListViewExTwo::itemsNeeded() const
{
    // Rows thinner than a point show no more of the list: no more items than rows of one point.
    const int needed = rowCount((m_itemsMargin + m_size.height) / std::max(kMinPitch, pitch()) + 2);
    // Items without height cannot be recycled: only the initial ones are made.
    return pitch() > 0 ? needed : std::min(m_initNum, needed);
}

void UIListViewExTwo::applyInnerSizeIfDirty()
{
    if (!m_innerSizeDirty)
        return;
    m_innerSizeDirty = false;
    applyInnerSize();
}

void UIListViewExTwo::applyInnerSize()
{
    const float gaps = m_itemsMargin * (static_cast<float>(m_count) - 1.0f); // any count a script sets
    // Example: 10 items 50 high with margin 10 give 500 + 9 × 10 = 590; the other side stays the
    // view's size.
    if (m_direction == SCROLLVIEW_DIR_HORIZONTAL)
        setInnerContainerSize(CCSize(m_itemSize.width * static_cast<float>(m_count) + gaps, m_size.height));
    else
        setInnerContainerSize(CCSize(m_size.width, m_itemSize.height * static_cast<float>(m_count) + gaps));
}

void UIListViewExTwo::placeItems()
{
    for (unsigned i = 0; i < m_items->count(); ++i)
        placeItem(i);
}

void UIListViewExTwo::placeItem(unsigned position)
{
    UIWidget* item = liveItem(position);
    const float top = m_innerContainer->getContentSize().height;
    // Items are anchored at their top-left corner, so y is the item's top edge, measured down from
    // the container's top by its row. Example: top 590, pitch 60, slot 2, first index 3 give 590 −
    // 300 = 290; trunc keeps items on whole points.
    const float y = std::trunc(top - pitch() * static_cast<float>(static_cast<int>(position) + m_firstIndex));
    // Only y changes; each item keeps its x.
    item->setPosition(CCPoint(item->getPosition().x, y));
}

// ---------------------------------------------------------------- items

void UIListViewExTwo::sendItemEvent(int event, int index, UIWidget* item)
{
    // With no listener, items are still made and moved but never filled.
    if (!m_scriptHandler.id())
        return;
    CCLuaEngine* lua = CCLuaEngine::currentLuaEngine();
    if (!lua)
        return;
    // The handler may drop the list or the item: keep both alive for the call.
    retain();
    item->retain();
    CCLuaStack* stack = lua->luaStack();
    stack->pushObjectArg(this, "UIListViewExTwo");
    stack->pushIntArg(event);
    stack->pushIntArg(index);
    stack->pushObjectArg(item, "UIWidget");
    stack->callHandler(m_scriptHandler.id(), 4);
    // Clears whatever the handler left on the stack before the retains are dropped.
    stack->clearStack();
    item->release();
    release();
}

bool UIListViewExTwo::appendItem()
{
    // Set by setItemModel or a failed load below; keeps update from rereading a bad file every
    // frame.
    if (m_itemModelFailed)
        return false;
    UIWidget* item = GUIReader::shareReader()->widgetFromJsonFile(m_itemModelFile.c_str());
    if (!item) {
        // Stop asking for an item file that gives nothing, until a new one is set.
        m_itemModelFailed = true;
        return false;
    }
    // The new item's slot is taken before it is added: with 3 live items it becomes slot 3,
    // showing row 3 + m_firstIndex.
    const int position = static_cast<int>(m_items->count());
    item->setAnchorPoint(CCPoint(0, 1));
    m_items->addObject(item);
    // The others stand where they were: placing them all again made a long list quadratic.
    placeItem(static_cast<unsigned>(position));
    addChild(item);
    // UPDATE carries the data row and CREATE the ring slot; each new item gets both, UPDATE first.
    sendItemEvent(LISTVIEWEXTWO_EVENT_UPDATE_ITEM, position + m_firstIndex, item);
    sendItemEvent(LISTVIEWEXTWO_EVENT_CREATE_ITEM, position, item);
    return true;
}

void UIListViewExTwo::onEnter()
{
    UIScrollView::onEnter();
    // Only the first entry makes items; later entries keep the ring as it is.
    if (!m_firstEnter)
        return;
    const DataPass::Scope pass(m_dataPass, this);
    // Read before creating, so new items take the rows already scrolled to.
    m_firstIndex = computeFirstIndex();
    // Capped by both m_initNum and what the view needs; update adds any rest one per frame, and
    // the loop stops early if the file yields nothing.
    const int initial = std::min(m_initNum, itemsNeeded());
    while (static_cast<int>(m_items->count()) < initial && appendItem()) {
    }
    m_firstEnter = false;
}

void UIListViewExTwo::recycle(int newFirstIndex)
{
    const int live = static_cast<int>(m_items->count());
    const int old = m_firstIndex;
    // Stored even when nothing moves, so with no live items the index still follows the scroll.
    m_firstIndex = newFirstIndex;
    if (old == newFirstIndex || live == 0)
        return;
    // A smaller first index moves items from the back of the ring to the front; a larger one moves
    // front items to the back.
    const bool back = old > newFirstIndex;
    // long long keeps the difference of two ints from overflowing.
    const long long distance =
        back ? static_cast<long long>(old) - newFirstIndex : static_cast<long long>(newFirstIndex) - old;
    // A whole turn of the ring puts every item back where it was: only the remainder moves.
    for (long long turn = distance % live; turn > 0; --turn) {
        // Example: 7 live items, first index 3 to 5, make two turns that move slots 0 and 1 to the
        // end; a jump of 20 makes 20 % 7 = 6 turns.
        UIWidget* moved = back ? liveItem(static_cast<unsigned>(live - 1)) : liveItem(0);
        // Held so removing it from the array cannot free it before it goes back in.
        moved->retain();
        m_items->removeObject(moved);
        if (back)
            m_items->insertObject(moved, 0);
        else
            m_items->addObject(moved);
        moved->release();
    }
    // Only items whose row changed are refilled, all of them when the jump reaches the ring's
    // size: 3 to 5 refreshes slots 6 and 5 with rows 11 and 10, 3 to 23 refreshes all 7.
    const int refreshed = static_cast<int>(std::min<long long>(distance, live));
    if (back) {
        for (int i = 0; i < refreshed; ++i)
            sendItemEvent(LISTVIEWEXTWO_EVENT_UPDATE_ITEM, newFirstIndex + i, liveItem(i));
    } else {
        for (int i = live - 1; i >= live - refreshed; --i)
            sendItemEvent(LISTVIEWEXTWO_EVENT_UPDATE_ITEM, newFirstIndex + i, liveItem(static_cast<unsigned>(i)));
    }
}

void UIListViewExTwo::update(float dt)
{
    UIScrollView::update(dt);
    const DataPass::Scope pass(m_dataPass, this);
    if (m_direction == SCROLLVIEW_DIR_HORIZONTAL) {
        // A horizontal list is resized every frame and never recycled, as the first row comes from
        // the vertical position alone.
        applyInnerSize();
    } else if (m_items->count() > 0) {
        // Recycled before placing, so rotated items stand at their new rows in the same frame.
        recycle(computeFirstIndex());
    }
    applyInnerSizeIfDirty();
    // One new item per frame at most, spreading the file loads while the ring grows.
    if (static_cast<int>(m_items->count()) < itemsNeeded())
        appendItem();
    // Every item is placed each frame, as the container's height, and so its top, can change with
    // count or margin.
    placeItems();
}

void UIListViewExTwo::refreshView()
{
    // Refused while a DataPass is running, which is when the listener itself calls in.
    if (!m_dataPass.mayReload("ListViewEx", "refreshView"))
        return;
    const DataPass::Scope pass(m_dataPass, this);
    // First index and container size are updated before the listener learns which rows the items
    // show.
    m_firstIndex = computeFirstIndex();
    applyInnerSizeIfDirty();
    for (unsigned i = 0; i < m_items->count(); ++i) {
        // Each live item is treated as new: UPDATE with its data row, then CREATE with its slot.
        sendItemEvent(LISTVIEWEXTWO_EVENT_UPDATE_ITEM, static_cast<int>(i) + m_firstIndex, liveItem(i));
        sendItemEvent(LISTVIEWEXTWO_EVENT_CREATE_ITEM, static_cast<int>(i), liveItem(i));
    }
    placeItems();
}

void UIListViewExTwo::updateAll()
{
    if (!m_dataPass.mayReload("ListViewEx", "updateAll"))
        return;
    const DataPass::Scope pass(m_dataPass, this);
    // Unlike refreshView, the size is applied before the first index is read, items are placed
    // before the listener runs, and only UPDATE is sent.
    applyInnerSizeIfDirty();
    m_firstIndex = computeFirstIndex();
    placeItems();
    for (unsigned i = 0; i < m_items->count(); ++i)
        sendItemEvent(LISTVIEWEXTWO_EVENT_UPDATE_ITEM, static_cast<int>(i) + m_firstIndex, liveItem(i));
}

UIWidget* UIListViewExTwo::getItem(int row) const
{
    // Row 0 with first index 5 gives −5, so null; long long keeps far-apart values from
    // overflowing.
    const long long position = static_cast<long long>(row) - m_firstIndex;
    if (position < 0 || position >= static_cast<long long>(m_items->count()))
        return nullptr;
    return liveItem(static_cast<unsigned>(position));
}

void UIListViewExTwo::updateIndex(int row)
{
    const DataPass::Scope pass(m_dataPass, this);
    // A row not shown is skipped; recycling fills it when it comes into view.
    if (UIWidget* item = getItem(row))
        sendItemEvent(LISTVIEWEXTWO_EVENT_UPDATE_ITEM, row, item);
}

} // namespace extension
} // namespace engine
