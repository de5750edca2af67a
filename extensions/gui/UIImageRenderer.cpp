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

bool load(CCNode* renderer, bool scale9, const char* name, int texType, UIWidget* widget)
{
    bool loaded = false;
    if (scale9) {
        auto* image = static_cast<CCScale9Sprite*>(renderer);
        if (texType == UI_TEX_TYPE_LOCAL)
            loaded = image->initWithFile(name);
        else if (texType == UI_TEX_TYPE_PLIST)
            loaded = image->initWithSpriteFrameName(name);
    } else {
        auto* image = static_cast<CCSprite*>(renderer);
        if (texType == UI_TEX_TYPE_LOCAL)
            loaded = image->initFromFile(name);
        else if (texType == UI_TEX_TYPE_PLIST)
            loaded = image->initFromSpriteFrameName(name);
    }
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(renderer);
    rgba->setColor(widget->getColor());
    rgba->setOpacity(widget->getOpacity());
    return loaded;
}

void scaleTo(CCNode* renderer, const CCSize& size, const CCSize& texture)
{
    if (texture.width <= 0 || texture.height <= 0) {
        renderer->setScale(1.0f);
        return;
    }
    renderer->setScaleX(size.width / texture.width);
    renderer->setScaleY(size.height / texture.height);
}

void setCapInsets(CCNode* renderer, bool scale9, const CCRect& insets)
{
    if (scale9)
        static_cast<CCScale9Sprite*>(renderer)->setCapInsets(insets);
}

void setPreferredSize(CCNode* renderer, const CCSize& size)
{
    static_cast<CCScale9Sprite*>(renderer)->setPreferredSize(size);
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
