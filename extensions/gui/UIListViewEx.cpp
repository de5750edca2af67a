/*
 * Keeps a sequence of item widgets in a scroll view's inner container, which is set to a vertical
 * linear layout. m_items holds the items in order. Every add or insert goes through placeItem,
 * which checks the index and whether the item can be adopted, inserts it, gives it a linear layout
 * parameter with margin and gravity, and then adds it as a child. refreshView stamps the z-order
 * and parameters again on every item and resizes the inner container to fit; it runs when the
 * gravity, margin or size changes. Default items are clones of a retained model, and a non-move
 * touch inside an item selects it and notifies the selection listener.
 */
#include "extensions/gui/UIListViewEx.h"

#include "engine/base/CCArray.h"

namespace engine {
namespace extension {

UIListViewEx::~UIListViewEx()
{
    // The item array is emptied before it is released, and the model gives up its retain.
    if (m_items) {
        m_items->removeAllObjects();
        m_items->release();
    }
    if (m_model)
        m_model->release();
}

UIListViewEx* UIListViewEx::create()
{
    return createWidget<UIListViewEx>();
}

bool UIListViewEx::init()
{
    if (!initScrollView())
        return false;
    m_items = CCArray::create();
    m_items->retain();
    m_innerContainer->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    return true;
}

// A null model is ignored, so the model cannot be cleared this way. Retaining before releasing
// keeps the same model alive if it is set twice.
void UIListViewEx::setItemModel(UIWidget* model)
{
    if (!model)
        return;
    model->retain();
    if (m_model)
        m_model->release();
    m_model = model;
}

void UIListViewEx::pushBackDefaultItem()
{
    // Without a model, nothing is added.
    if (m_model)
        pushBackCustomItem(m_model->clone());
}

void UIListViewEx::insertDefaultItem(int index)
{
    if (m_model)
        insertCustomItem(m_model->clone(), index);
}

void UIListViewEx::pushBackCustomItem(UIWidget* item)
{
    // Appending is an insert at the index one past the last item.
    placeItem(item, static_cast<int>(m_items->count()));
}

void UIListViewEx::insertCustomItem(UIWidget* item, int index)
{
    placeItem(item, index);
}

void UIListViewEx::placeItem(UIWidget* item, int index)
{
    // An index outside the list (or an item already in it) would corrupt the item array; an
    // item the list cannot hold (one with a container, the list's ancestor, or one its inner
    // container would take past the depth bound) would stay in the array outside the tree, and
    // cloning the list would clone its ancestor endlessly.
    if (!item || index < 0 || index > static_cast<int>(m_items->count()) || m_items->containsObject(item))
        return;
    if (!canAdopt(item))
        return;
    // The insert comes first because remedyLayoutParameter reads the item's index: index 0 gets no
    // margin. If the item cannot become a child, it is taken back out of the array.
    m_items->insertObject(item, static_cast<unsigned>(index));
    remedyLayoutParameter(item);
    if (!addChild(item))
        m_items->removeObject(item);
}

void UIListViewEx::removeItem(int index)
{
    // An index out of range is ignored, including the -1 that removeLastItem passes for an empty
    // list. The retain keeps the item alive between leaving the array and leaving the tree.
    UIWidget* item = getItem(index);
    if (!item)
        return;
    item->retain();
    m_items->removeObject(item);
    removeChild(item);
    item->release();
}

void UIListViewEx::removeLastItem()
{
    removeItem(static_cast<int>(m_items->count()) - 1);
}

UIWidget* UIListViewEx::getItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items->count()))
        return nullptr;
    return static_cast<UIWidget*>(m_items->objectAtIndex(static_cast<unsigned>(index)));
}

int UIListViewEx::getIndex(UIWidget* item) const
{
    if (!item)
        return -1;
    return static_cast<int>(m_items->indexOfObject(item));
}

void UIListViewEx::setGravity(int gravity)
{
    // An unchanged value skips the refresh; setItemsMargin does the same.
    if (gravity == m_gravity)
        return;
    m_gravity = gravity;
    refreshView();
}

void UIListViewEx::setItemsMargin(float margin)
{
    if (margin == m_itemsMargin)
        return;
    m_itemsMargin = margin;
    refreshView();
}

void UIListViewEx::setDirection(int direction)
{
    setListDirection(direction);
}

void UIListViewEx::remedyLayoutParameter(UIWidget* item)
{
    // An existing linear parameter is changed in place; otherwise a new one is made. Every item
    // except the first gets m_itemsMargin on its top (vertical) or left (horizontal). Example:
    // margin 10 gives items 0, 1 and 2 top margins of 0, 10 and 10. Gravity is mapped only for the
    // cross axis.
    const bool vertical = m_direction == SCROLLVIEW_DIR_VERTICAL;
    if (!vertical && m_direction != SCROLLVIEW_DIR_HORIZONTAL)
        return;
    auto* parameter = static_cast<UILinearLayoutParameter*>(item->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    const bool isNew = parameter == nullptr;
    if (isNew)
        parameter = UILinearLayoutParameter::create();
    const float margin = m_items->indexOfObject(item) == 0 ? 0 : m_itemsMargin;
    if (vertical) {
        parameter->setMargin(UIWidgetMargin(0, margin, 0, 0));
        switch (m_gravity) {
        case LISTVIEW_GRAVITY_LEFT:
            parameter->setGravity(LINEAR_GRAVITY_LEFT);
            break;
        case LISTVIEW_GRAVITY_RIGHT:
            parameter->setGravity(LINEAR_GRAVITY_RIGHT);
            break;
        case LISTVIEW_GRAVITY_CENTER_HORIZONTAL:
            parameter->setGravity(LINEAR_GRAVITY_CENTER_HORIZONTAL);
            break;
        default:
            break;
        }
    } else {
        parameter->setMargin(UIWidgetMargin(margin, 0, 0, 0));
        switch (m_gravity) {
        case LISTVIEW_GRAVITY_TOP:
            parameter->setGravity(LINEAR_GRAVITY_TOP);
            break;
        case LISTVIEW_GRAVITY_BOTTOM:
            parameter->setGravity(LINEAR_GRAVITY_BOTTOM);
            break;
        case LISTVIEW_GRAVITY_CENTER_VERTICAL:
            parameter->setGravity(LINEAR_GRAVITY_CENTER_VERTICAL);
            break;
        default:
            break;
        }
    }
    // Only a newly made parameter is attached, since an existing one was edited in place.
    if (isNew)
        item->setLayoutParameter(parameter);
}

void UIListViewEx::refreshView()
{
    // The layout's own initialisation resizes the list before the item array exists.
    if (!m_items)
        return;
    for (unsigned i = 0; i < m_items->count(); ++i) {
        auto* item = static_cast<UIWidget*>(m_items->objectAtIndex(i));
        // The z-order follows the item's position in m_items.
        item->setZOrder(static_cast<int>(i));
        remedyLayoutParameter(item);
    }
    updateInnerContainerSize();
}

void UIListViewEx::updateInnerContainerSize()
{
    const unsigned count = m_items->count();
    // The length is the margins between items plus each item's size truncated to an int. The
    // vertical case uses getSize and the horizontal case uses getContentSize. Example: heights
    // 40.6, 40 and 40 with margin 10 give 20 + 120 = 140.
    const float gaps = count ? m_itemsMargin * static_cast<float>(count - 1) : 0;
    float length = gaps;
    if (m_direction == SCROLLVIEW_DIR_VERTICAL) {
        for (unsigned i = 0; i < count; ++i)
            length += static_cast<int>(static_cast<UIWidget*>(m_items->objectAtIndex(i))->getSize().height);
        setInnerContainerSize(CCSize(m_size.width, length));
    } else if (m_direction == SCROLLVIEW_DIR_HORIZONTAL) {
        for (unsigned i = 0; i < count; ++i)
            length += static_cast<int>(static_cast<UIWidget*>(m_items->objectAtIndex(i))->getContentSize().width);
        setInnerContainerSize(CCSize(length, m_size.height));
    }
}

void UIListViewEx::onSizeChanged()
{
    // The scroll view resizes first, then the items and the inner container are refreshed.
    UIScrollView::onSizeChanged();
    refreshView();
}

void UIListViewEx::addEventListenerListViewEx(CCObject* target, SEL_ListViewExEvent selector)
{
    m_selectionTarget = target;
    m_selectionSelector = selector;
}

void UIListViewEx::interceptChildTouch(int handleState, UIWidget* sender, const CCPoint& touchPoint)
{
    // The scroll view handles the touch first. Moves never change the selection.
    UIScrollView::interceptChildTouch(handleState, sender, touchPoint);
    if (handleState == 1)
        return;
    for (UIWidget* widget = sender; widget; widget = widget->getParent()) {
        if (widget->getParent() == m_innerContainer) {
            // The walk climbs to the ancestor that sits directly in the inner container. If there
            // is none, the selection stays as it was, but the listener is still called.
            m_curSelectedIndex = getIndex(widget);
            break;
        }
    }
    if (m_selectionTarget && m_selectionSelector)
        (m_selectionTarget->*m_selectionSelector)(this, LISTVIEWEX_ONSELECTEDITEM);
}

void UIListViewEx::copyKindProperties(UIWidget* source)
{
    auto* list = dynamic_cast<UIListViewEx*>(source);
    if (!list)
        return;
    // The model is shared, not cloned. The margin and gravity go through their setters, and each
    // refreshes the view only if its value changed.
    UIScrollView::copyKindProperties(source);
    setItemModel(list->m_model);
    setItemsMargin(list->m_itemsMargin);
    setGravity(list->m_gravity);
}

void UIListViewEx::cloneChildrenFrom(UIWidget* source)
{
    auto* list = dynamic_cast<UIListViewEx*>(source);
    if (!list)
        return;
    // Each item is cloned and appended through pushBackCustomItem, so the clones pass the same
    // checks as any new item.
    for (unsigned i = 0; i < list->m_items->count(); ++i)
        pushBackCustomItem(static_cast<UIWidget*>(list->m_items->objectAtIndex(i))->clone());
}

} // namespace extension
} // namespace engine
