// CCFollow: keeps its target (normally a full-screen layer at the origin) positioned so
// that the followed node stays at the centre of the screen, optionally clamped so that a
// world rectangle always covers the screen.
#pragma once

#include "engine/actions/CCAction.h"
#include "engine/base/CCGeometry.h"

namespace engine {

class CCFollow : public CCAction
{
  public:
    CCFollow() = default;
    ~CCFollow() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null when the followed node is null. The zero rectangle means no boundary.
    static CCFollow* create(CCNode* followedNode, const CCRect& rect = CCRectZero);
    bool initWithNode(CCNode* followedNode, const CCRect& rect = CCRectZero);

    bool isBoundarySet() const { return m_bBoundarySet; }
    void setBoudarySet(bool value) { m_bBoundarySet = value; }

    CCObject* copyInto(CCCopyZone* zone) override;
    void advance(float dt) override;
    bool isDone() override;
    void onStop() override;

  protected:
    CCNode* m_pobFollowedNode = nullptr;
    bool m_bBoundarySet = false;
    bool m_bBoundaryFullyCovered = false;
    CCPoint m_obHalfScreenSize;
    CCPoint m_obFullScreenSize;
    float m_fLeftBoundary = 0.0f;
    float m_fRightBoundary = 0.0f;
    float m_fTopBoundary = 0.0f;
    float m_fBottomBoundary = 0.0f;
    CCRect m_obWorldRect; // as given, so that a copy can follow the same way
};

} // namespace engine
