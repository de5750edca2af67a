// CCNodeRGBA: real and displayed colour and opacity, cascaded one level at a time.
#include "engine/runtime/CCNodeRGBA.h"

#include "engine/base/CCArray.h"

namespace engine {

namespace {

// The neutral colour: scaling a channel by 255 leaves it unchanged. It serves as the starting real
// and displayed colour and as the parent colour when the parent does not cascade.
const ccColor3B kWhite{255, 255, 255};

// Children that do not implement the protocol are skipped, and with them their subtrees.
template <typename Fn> void forEachColourChild(CCNode* node, Fn fn)
{
    CCArray* children = node->getChildren();
    if (!children)
        return;
    // Only direct children are visited. A child passes the value further down only if its own
    // cascading is on.
    for (unsigned int i = 0; i < children->data->count; ++i) {
        CCObject* child = children->data->slots[i];
        if (!child)
            break;
        // A child without the colour protocol gets no value. Its subtree is not reached from here
        // either.
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(child))
            fn(rgba);
    }
}

} // namespace

unsigned char ccCascadeScale(unsigned char real, unsigned char parent)
{
    // The product is divided in double and truncated toward zero, so the result never exceeds
    // `real`. For example, real 200 and parent 128 give 25600 / 255.0 = 100.39, so 100; 255 with
    // 255 stays 255.
    return static_cast<unsigned char>(static_cast<int>(real * parent / 255.0));
}

unsigned char ccCascadeParentOpacity(CCNode* parent)
{
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(parent);
    // A null parent, one without the protocol, or one with cascading off gives 255, so the node
    // then displays its real opacity.
    return rgba && rgba->isCascadeOpacityEnabled() ? rgba->getDisplayedOpacity() : 255;
}

ccColor3B ccCascadeParentColor(CCNode* parent)
{
    CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(parent);
    return rgba && rgba->isCascadeColorEnabled() ? rgba->getDisplayedColor() : kWhite;
}

void ccCascadeOpacityToChildren(CCNode* node, unsigned char displayed)
{
    forEachColourChild(node, [displayed](CCRGBAProtocol* child) { child->updateDisplayedOpacity(displayed); });
}

void ccCascadeColorToChildren(CCNode* node, const ccColor3B& displayed)
{
    forEachColourChild(node, [&displayed](CCRGBAProtocol* child) { child->updateDisplayedColor(displayed); });
}

CCNodeRGBA* CCNodeRGBA::create()
{
    CCNodeRGBA* node = new CCNodeRGBA();
    // On a failed init the node is deleted and null is returned. On success the caller gets an
    // autoreleased node.
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool CCNodeRGBA::init()
{
    if (!CCNode::init())
        return false;
    // Resets to opaque white with both cascades off, whatever the member initialisers set.
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = kWhite;
    _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    return true;
}

unsigned char CCNodeRGBA::getOpacity()
{
    return _realOpacity;
}
unsigned char CCNodeRGBA::getDisplayedOpacity()
{
    return _displayedOpacity;
}

void CCNodeRGBA::setOpacity(unsigned char opacity)
{
    // With cascading off, displayed simply equals real and the children are not told. With it on,
    // displayed is recomputed from the parent's displayed opacity, which reaches the children
    // through updateDisplayedOpacity.
    _displayedOpacity = _realOpacity = opacity;
    if (_cascadeOpacityEnabled)
        updateDisplayedOpacity(ccCascadeParentOpacity(m_pParent));
}

void CCNodeRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    _displayedOpacity = ccCascadeScale(_realOpacity, parentOpacity);
    if (_cascadeOpacityEnabled)
        ccCascadeOpacityToChildren(this, _displayedOpacity);
}

bool CCNodeRGBA::isCascadeOpacityEnabled()
{
    return _cascadeOpacityEnabled;
}
void CCNodeRGBA::setCascadeOpacityEnabled(bool enabled)
{
    // Only the flag changes; displayed values stay as they are until the next set or update call.
    _cascadeOpacityEnabled = enabled;
}

const ccColor3B& CCNodeRGBA::getColor()
{
    return _realColor;
}
const ccColor3B& CCNodeRGBA::getDisplayedColor()
{
    return _displayedColor;
}

void CCNodeRGBA::setColor(const ccColor3B& color)
{
    _displayedColor = _realColor = color;
    if (_cascadeColorEnabled)
        updateDisplayedColor(ccCascadeParentColor(m_pParent));
}

void CCNodeRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    _displayedColor.r = ccCascadeScale(_realColor.r, parentColor.r);
    _displayedColor.g = ccCascadeScale(_realColor.g, parentColor.g);
    _displayedColor.b = ccCascadeScale(_realColor.b, parentColor.b);
    if (_cascadeColorEnabled)
        ccCascadeColorToChildren(this, _displayedColor);
}

bool CCNodeRGBA::isCascadeColorEnabled()
{
    return _cascadeColorEnabled;
}
void CCNodeRGBA::setCascadeColorEnabled(bool enabled)
{
    _cascadeColorEnabled = enabled;
}

// Ignored here; isOpacityModifyRGB stays false for this class.
void CCNodeRGBA::setOpacityModifyRGB(bool) {}
bool CCNodeRGBA::isOpacityModifyRGB()
{
    return false;
}

} // namespace engine
