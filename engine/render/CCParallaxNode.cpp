// The parallax node: child positions follow the node's absolute position at every visit.
#include "engine/render/CCParallaxNode.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"

namespace engine {

// The record is autoreleased, so it lasts only while something holds it; in addChild that is the
// records array.
CCPointObject* CCPointObject::pointWithCCPoint(const CCPoint& ratio, const CCPoint& offset)
{
    auto* record = new CCPointObject();
    record->m_tRatio = ratio;
    record->m_tOffset = offset;
    record->autorelease();
    return record;
}

CCParallaxNode::CCParallaxNode() : m_pParallaxArray(RetainedRef<CCArray>::adopt(new CCArray()))
{
    // Five slots are reserved up front; the array still grows past that as children are added.
    m_pParallaxArray->initWithReservedCapacity(5);
}

CCParallaxNode::~CCParallaxNode() = default;

CCParallaxNode* CCParallaxNode::create()
{
    auto* node = new CCParallaxNode();
    node->autorelease();
    return node;
}

void CCParallaxNode::setParallaxRecords(CCArray* records)
{
    // The array is swapped as is and no child is added or removed, so visit afterwards moves only
    // the children listed in the new records. With null, addChild refuses every child.
    m_pParallaxArray = records;
}

void CCParallaxNode::addChild(CCNode* child, unsigned int z, const CCPoint& ratio, const CCPoint& offset)
{
    if (!child || !m_pParallaxArray)
        return;
    // A record must never outlive its child's membership here.
    if (child->getParent()) {
        CCLogError("ParallaxNode: child already has a parent");
        return;
    }
    CCPointObject* record = CCPointObject::pointWithCCPoint(ratio, offset);
    record->setChild(child);
    m_pParallaxArray->addObject(record);
    const CCPoint& position = positionRef();
    // The first placement uses the node's own position only. Position (100, 50) with ratio (0.5,
    // 0.5) and offset (0, 0) places the child at (50, 25).
    child->setPosition(CCPoint(position.x * ratio.x + offset.x, position.y * ratio.y + offset.y));
    CCNode::addChild(child, static_cast<int>(z), child->getTag());
}

void CCParallaxNode::addChild(CCNode*, unsigned int, int)
{
    CCLogError("ParallaxNode: children need a ratio and an offset");
}

void CCParallaxNode::removeChild(CCNode* child, bool cleanup)
{
    // Only the first record for this child is dropped. The base removal below runs even when no
    // record matched.
    for (unsigned int i = 0; m_pParallaxArray && i < m_pParallaxArray->count(); ++i) {
        if (static_cast<CCPointObject*>(m_pParallaxArray->objectAtIndex(i))->getChild() == child) {
            m_pParallaxArray->removeObjectAtIndex(i);
            break;
        }
    }
    CCNode::removeChild(child, cleanup);
}

void CCParallaxNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_pParallaxArray)
        m_pParallaxArray->removeAllObjects();
    CCNode::removeAllChildrenWithCleanup(cleanup);
}

CCPoint CCParallaxNode::accumulatedPosition()
{
    // Only translations are summed, along the whole parent chain; scale and rotation of ancestors
    // are not taken into account.
    CCPoint position = positionRef();
    for (CCNode* node = getParent(); node; node = node->getParent())
        position = position + node->positionRef();
    return position;
}

void CCParallaxNode::visit()
{
    const CCPoint position = accumulatedPosition();
    // Children are repositioned only when the summed position has changed since the last
    // repositioning. m_tLastPosition starts at (-100, -100), so the first visit repositions unless
    // the node sits exactly there.
    if (!position.equals(m_tLastPosition)) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_pParallaxArray, object)
        {
            auto* record = static_cast<CCPointObject*>(object);
            CCNode* child = record->getChild();
            if (!child)
                continue;
            const CCPoint& ratio = record->getRatio();
            const CCPoint& offset = record->getOffset();
            // Subtracting position cancels the node's own movement. Position (200, 0), ratio (0.5,
            // 1) and offset (10, 0) give child x = 10 + (100 - 200) = -90, which is 110 on screen:
            // half of the node's 200.
            child->setPosition(CCPoint(offset.x + (position.x * ratio.x - position.x),
                                       offset.y + (position.y * ratio.y - position.y)));
        }
        m_tLastPosition = position;
    }
    CCNode::visit();
}

} // namespace engine
