// CCParallaxNode: moves each child by its own ratio of the node's on-screen movement, for
// layered backgrounds. CCPointObject is the per-child record (ratio, offset, child).
#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/runtime/CCNode.h"

namespace engine {

class CCArray;

class CCPointObject : public CCObject
{
  public:
    // A new autoreleased record with no child.
    static CCPointObject* pointWithCCPoint(const CCPoint& ratio, const CCPoint& offset);

    virtual const CCPoint& getRatio() { return m_tRatio; }
    virtual void setRatio(const CCPoint& ratio) { m_tRatio = ratio; }
    virtual const CCPoint& getOffset() { return m_tOffset; }
    virtual void setOffset(const CCPoint& offset) { m_tOffset = offset; }
    // The child is not retained (the node's children list holds it): null once it is deleted.
    virtual CCNode* getChild() { return m_pChild; }
    virtual void setChild(CCNode* child) { m_pChild = child; }

  private:
    CCPoint m_tRatio;
    CCPoint m_tOffset;
    WeakRef<CCNode> m_pChild;
};

class CCParallaxNode : public CCNode
{
  public:
    CCParallaxNode();
    ~CCParallaxNode() override;

    static CCParallaxNode* create();

    virtual CCArray* getParallaxRecords() { return m_pParallaxArray; }
    virtual void setParallaxRecords(CCArray* records);
    virtual void addChild(CCNode* child, unsigned int z, const CCPoint& ratio, const CCPoint& offset);
    // Children need a ratio and an offset; this form adds nothing.
    virtual void addChild(CCNode* child, unsigned int z, int tag);
    using CCNode::addChild;

    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit() override;

  private:
    CCPoint accumulatedPosition();

    RetainedRef<CCArray> m_pParallaxArray;
    CCPoint m_tLastPosition{-100, -100};
};

} // namespace engine
