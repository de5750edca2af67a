/*
 * Draws the node's children inside a GL scissor box made from its content rectangle in world
 * space. The box is cut to whatever scissor box was already set, or to the whole window when none
 * was. The earlier box and scissor-test state are put back once the children are drawn.
 */
#include "extensions/gui/UIRectClippingNode.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/platform/ios/CCEGLView.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace extension {

UIRectClippingNode* UIRectClippingNode::create() {
    auto* node = new UIRectClippingNode();
    node->init();
    node->autorelease();
    return node;
}

void UIRectClippingNode::visit() {
    if (!isVisible()) return;
    if (!m_clippingEnabled) {
        CCNode::visit();
        return;
    }
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    // The outer scissor state is saved first, so a nested clipping node intersects with its
    // parent's box and can restore it afterwards.
    const bool scissorWasOn = view->isScissorOn();
    CCRect parent;
    if (scissorWasOn) {
        parent = view->getScissorRectInPoints();
    } else {
        glEnable(GL_SCISSOR_TEST);
        const CCSize win = CCDirector::sharedDirector()->getWinSize();
        parent = CCRect(0, 0, win.width, win.height);
    }
    const CCSize& size = getContentSize();
    const CCPoint o = convertToWorldSpace(CCPoint(0, 0));
    const CCPoint t = convertToWorldSpace(CCPoint(size.width, size.height));
    // Intersect the node's world rectangle with the outer box. For example, a node spanning x 50
    // to 250 in an outer box from 0 to 200 gives x 50 and width 150. When the two do not overlap,
    // the size floors at 0.
    const float x = std::max(o.x, parent.origin.x);
    const float y = std::max(o.y, parent.origin.y);
    const float width = std::max(0.f, std::min(t.x, parent.getMaxX()) - x);
    const float height = std::max(0.f, std::min(t.y, parent.getMaxY()) - y);
    view->setScissorInPoints(x, y, width, height);
    CCNode::visit();
    // The test is switched off only if this node switched it on. The outer box is then set back so
    // that later siblings clip as before.
    if (!scissorWasOn) glDisable(GL_SCISSOR_TEST);
    view->setScissorInPoints(parent.origin.x, parent.origin.y, parent.size.width, parent.size.height);
}

}  // namespace extension
}  // namespace engine
