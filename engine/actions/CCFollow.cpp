// CCFollow: boundaries from the world rectangle and the screen, and the per-frame step.
#include "engine/actions/CCFollow.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNode.h"

namespace engine {

CCFollow::~CCFollow()
{
    if (m_pobFollowedNode)
        m_pobFollowedNode->release();
}

void CCFollow::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pobFollowedNode);
}

CCFollow* CCFollow::create(CCNode* followedNode, const CCRect& rect)
{
    CCFollow* follow = new CCFollow();
    // On failure the new object is released rather than autoreleased, and the caller gets null.
    if (!follow->initWithNode(followedNode, rect)) {
        follow->release();
        return nullptr;
    }
    follow->autorelease();
    return follow;
}

bool CCFollow::initWithNode(CCNode* followedNode, const CCRect& rect)
{
    if (!followedNode) {
        CCLogError("Follow: no node to follow");
        return false;
    }
    // Retaining the new node before releasing the old one keeps a node alive when it is given
    // again to the follow that already holds it.
    followedNode->retain();
    if (m_pobFollowedNode)
        m_pobFollowedNode->release();
    m_pobFollowedNode = followedNode;
    m_obWorldRect = rect;
    // A zero rectangle means no boundary: advance then only keeps the followed node centred.
    m_bBoundarySet = !rect.equals(CCRectZero);
    m_bBoundaryFullyCovered = false;

    // The screen size is read only here, so the bounds reflect the window at initialisation.
    const CCSize winSize = CCDirector::sharedDirector()->getWinSize();
    m_obFullScreenSize = CCPoint(winSize.width, winSize.height);
    m_obHalfScreenSize = m_obFullScreenSize * 0.5f;
    if (!m_bBoundarySet)
        return true;

    // Bounds on the target's position, which is the negated world offset: a 2000-wide world at x 0
    // on an 800-wide screen gives left -1200 and right 0, so the screen never shows past either
    // edge.
    m_fLeftBoundary = -((rect.origin.x + rect.size.width) - m_obFullScreenSize.x);
    m_fRightBoundary = -rect.origin.x;
    m_fTopBoundary = -rect.origin.y;
    m_fBottomBoundary = -((rect.origin.y + rect.size.height) - m_obFullScreenSize.y);
    // A world narrower (or lower) than the screen is centred on that axis.
    if (m_fRightBoundary < m_fLeftBoundary) {
        // A 600-wide world at x 0 on an 800-wide screen gives left 200 and right 0, and both
        // become 100.
        m_fRightBoundary = m_fLeftBoundary = (m_fLeftBoundary + m_fRightBoundary) / 2;
    }
    if (m_fTopBoundary < m_fBottomBoundary) {
        m_fTopBoundary = m_fBottomBoundary = (m_fTopBoundary + m_fBottomBoundary) / 2;
    }
    if (m_fTopBoundary == m_fBottomBoundary && m_fLeftBoundary == m_fRightBoundary) {
        // With both axes pinned the position could never change, so advance skips setting it.
        m_bBoundaryFullyCovered = true;
    }
    return true;
}

CCObject* CCFollow::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCFollow* copy = ccCopyTarget<CCFollow>(zone, local);
    CCAction::copyInto(zone);
    // A copy follows the same node within the same world, so it is safe to run.
    if (m_pobFollowedNode)
        copy->initWithNode(m_pobFollowedNode, m_obWorldRect);
    return copy;
}

void CCFollow::advance(float)
{
    if (!m_pTarget || !m_pobFollowedNode)
        return;
    // Half the screen minus the node's position: a node at (500,300) on an 800×600 screen puts the
    // target at (-100,0).
    const CCPoint p = m_obHalfScreenSize - m_pobFollowedNode->positionRef();
    if (!m_bBoundarySet) {
        m_pTarget->setPosition(p);
    } else if (!m_bBoundaryFullyCovered) {
        // Each axis is clamped on its own; bottom is the lower bound for y and top the upper, as
        // computed in initWithNode.
        m_pTarget->setPosition(
            CCPoint(clampf(p.x, m_fLeftBoundary, m_fRightBoundary), clampf(p.y, m_fBottomBoundary, m_fTopBoundary)));
    }
}

bool CCFollow::isDone()
{
    // The action ends once the followed node stops running, or when there is none to follow.
    return !m_pobFollowedNode || !m_pobFollowedNode->isRunning();
}

void CCFollow::onStop()
{
    // With the target cleared, a later advance returns at once.
    m_pTarget = nullptr;
}

} // namespace engine
