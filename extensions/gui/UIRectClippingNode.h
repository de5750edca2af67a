// The render node of layouts: a clipping node that needs no stencil. Clips its children to its
// content rectangle with the GL scissor test, intersected with any scissor box already in
// force, which it restores after.
#pragma once

#include "engine/render/CCClippingNode.h"

namespace engine {
namespace extension {

class UIRectClippingNode : public CCClippingNode {
public:
    static UIRectClippingNode* create();
    bool init() override { return true; }
    void visit() override;

    void setClippingEnabled(bool enabled) { m_clippingEnabled = enabled; }
    bool isClippingEnabled() const { return m_clippingEnabled; }
    void setClippingSize(const CCSize& size) { setContentSize(size); }
    // Set with the widget's enabled state; drawing does not depend on it.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled = true;
    bool m_clippingEnabled = false;
};

}  // namespace extension
}  // namespace engine
