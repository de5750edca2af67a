// The small interfaces that drawing nodes share: CCBlendProtocol (a node with its own blend
// function) and CCTextureProtocol (a node that draws one texture, with its blend function).
#pragma once

#include "engine/base/ccTypes.h"

namespace engine {

class CCTexture2D;

class CCBlendProtocol
{
  public:
    virtual ~CCBlendProtocol() {}
    virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;
    virtual ccBlendFunc getBlendFunc() = 0;
};

class CCTextureProtocol : public CCBlendProtocol
{
  public:
    virtual CCTexture2D* getTexture() = 0;
    virtual void setTexture(CCTexture2D* texture) = 0;
};

} // namespace engine
