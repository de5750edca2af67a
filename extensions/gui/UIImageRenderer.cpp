/*
 * Carries out each renderer helper by checking the node's concrete type with dynamic_cast on every
 * call, so a single CCNode pointer can hold either a nine-slice or a plain sprite. Loading,
 * insets, preferred size and flips each act only on the kind that supports them and do nothing for
 * the other.
 */
#include "extensions/gui/UIImageRenderer.h"

#include "engine/render/CCSprite.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "extensions/gui/UIWidget.h"

namespace engine {
namespace extension {
namespace UIImageRenderer {

CCNode* create(bool scale9)
{
    if (scale9)
        return CCScale9Sprite::create();
    return CCSprite::create();
}

bool load(CCNode* renderer, const char* name, int texType, UIWidget* widget)
{
    bool loaded = false;
    // The nine-slice type is tested first. A texture type other than local or plist leaves loaded
    // false, yet the widget's colour and opacity are still applied.
    if (auto* image = dynamic_cast<CCScale9Sprite*>(renderer)) {
        if (texType == UI_TEX_TYPE_LOCAL)
            loaded = image->initWithFile(name);
        else if (texType == UI_TEX_TYPE_PLIST)
            loaded = image->initWithSpriteFrameName(name);
    } else if (auto* sprite = dynamic_cast<CCSprite*>(renderer)) {
        if (texType == UI_TEX_TYPE_LOCAL)
            loaded = sprite->initFromFile(name);
        else if (texType == UI_TEX_TYPE_PLIST)
            loaded = sprite->initFromSpriteFrameName(name);
    }
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(renderer);
    rgba->setColor(widget->getColor());
    rgba->setOpacity(widget->getOpacity());
    return loaded;
}

void scaleTo(CCNode* renderer, const CCSize& size, const CCSize& texture)
{
    // A zero or negative texture side would divide by zero or give a negative scale, so scale 1 is
    // used instead.
    if (texture.width <= 0 || texture.height <= 0) {
        renderer->setScale(1.0f);
        return;
    }
    // Each axis is scaled on its own, so the aspect ratio is not kept: a 50x50 texture stretched
    // to 200x100 gets scales of 4 and 2.
    renderer->setScaleX(size.width / texture.width);
    renderer->setScaleY(size.height / texture.height);
}

void setCapInsets(CCNode* renderer, const CCRect& insets)
{
    if (auto* image = dynamic_cast<CCScale9Sprite*>(renderer))
        image->setCapInsets(insets);
}

void setPreferredSize(CCNode* renderer, const CCSize& size)
{
    if (auto* image = dynamic_cast<CCScale9Sprite*>(renderer))
        image->setPreferredSize(size);
}

CCSprite* plainSprite(CCNode* renderer)
{
    return dynamic_cast<CCSprite*>(renderer);
}

void setFlipX(CCNode* renderer, bool flip)
{
    if (auto* sprite = dynamic_cast<CCSprite*>(renderer))
        sprite->setFlipX(flip);
}
void setFlipY(CCNode* renderer, bool flip)
{
    if (auto* sprite = dynamic_cast<CCSprite*>(renderer))
        sprite->setFlipY(flip);
}
bool isFlipX(CCNode* renderer)
{
    auto* sprite = dynamic_cast<CCSprite*>(renderer);
    // A renderer that is not a plain sprite always reports no flip.
    return sprite && sprite->isFlipX();
}
bool isFlipY(CCNode* renderer)
{
    auto* sprite = dynamic_cast<CCSprite*>(renderer);
    return sprite && sprite->isFlipY();
}

} // namespace UIImageRenderer
} // namespace extension
} // namespace engine
