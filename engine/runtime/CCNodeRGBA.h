// CCRGBAProtocol, the colour and opacity interface of coloured nodes, and CCNodeRGBA, the
// node that implements it. A node keeps the colour and opacity set on it (real) and the
// ones it draws with (displayed); with cascading on, displayed = real scaled by the parent's
// displayed value, and changes flow down to the children.
#pragma once

#include "engine/base/ccTypes.h"
#include "engine/runtime/CCNode.h"

namespace engine {

class CCRGBAProtocol
{
  public:
    virtual ~CCRGBAProtocol() {}

    virtual void setColor(const ccColor3B& color) = 0;
    virtual const ccColor3B& getColor() = 0;
    virtual const ccColor3B& getDisplayedColor() = 0;
    virtual unsigned char getDisplayedOpacity() = 0;
    virtual unsigned char getOpacity() = 0;
    virtual void setOpacity(unsigned char opacity) = 0;
    virtual void setOpacityModifyRGB(bool modify) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool enabled) = 0;
    virtual void updateDisplayedColor(const ccColor3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool enabled) = 0;
    virtual void updateDisplayedOpacity(unsigned char parentOpacity) = 0;
};

class CCNodeRGBA : public CCNode, public CCRGBAProtocol
{
  public:
    CCNodeRGBA() = default;
    ~CCNodeRGBA() override = default;

    static CCNodeRGBA* create();
    bool init() override;

    unsigned char getOpacity() override;
    unsigned char getDisplayedOpacity() override;
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool enabled) override;

    const ccColor3B& getColor() override;
    const ccColor3B& getDisplayedColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool enabled) override;

    // Only nodes that premultiply their colours by opacity honour this.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override;

  protected:
    unsigned char _displayedOpacity = 255;
    unsigned char _realOpacity = 255;
    ccColor3B _displayedColor{255, 255, 255};
    ccColor3B _realColor{255, 255, 255};
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
};

// Helpers for every colour-protocol node (layers and others share the same rules).
// The parent's displayed opacity when it takes part in cascading, else 255.
unsigned char ccCascadeParentOpacity(CCNode* parent);
// The parent's displayed colour when it takes part in cascading, else white.
ccColor3B ccCascadeParentColor(CCNode* parent);
// real × parent / 255, truncated.
unsigned char ccCascadeScale(unsigned char real, unsigned char parent);
// Pushes a displayed value to every direct child that implements the protocol.
void ccCascadeOpacityToChildren(CCNode* node, unsigned char displayed);
void ccCascadeColorToChildren(CCNode* node, const ccColor3B& displayed);

} // namespace engine
