// CCClippingNode: draws its children only where a stencil node's pixels cover the screen (or,
// inverted, only where they do not), through one bit of the GL stencil buffer per nesting
// level. With an alpha threshold below 1, stencil pixels whose texture alpha does not exceed
// it do not count.
#pragma once

#include "engine/runtime/CCNodeRGBA.h"

namespace engine {

class CCClippingNode : public CCNodeRGBA
{
  public:
    CCClippingNode() = default;
    ~CCClippingNode() override;

    static CCClippingNode* create();
    static CCClippingNode* create(CCNode* stencil);
    bool init() override;
    virtual bool init(CCNode* stencil);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void visit() override;

    CCNode* getStencil() const { return m_pStencil; }
    // Refuses, with a log line, a stencil that is this node or holds it, or that would leave
    // a chain of nodes drawn through each other deeper than kCCMaxTreeDepth.
    void setStencil(CCNode* stencil);
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float threshold) { m_fAlphaThreshold = threshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool inverted) { m_bInverted = inverted; }

    // Stencil bits of the surface as read by the first init (−1 before), and the bit index
    // the innermost clipping node being visited uses (−1 outside any).
    static int stencilBits();
    static int currentLayer();

  private:
    void visitClipped();

    CCNode* m_pStencil = nullptr;
    float m_fAlphaThreshold = 1;
    bool m_bInverted = false;
};

} // namespace engine
