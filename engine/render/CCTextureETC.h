// CCTextureETC: the loader of ETC (.pkm) texture files. This platform has no ETC support,
// so loading always fails.
#pragma once

#include <GLES2/gl2.h>

#include "engine/base/CCObject.h"

namespace engine {

class CCTextureETC : public CCObject
{
public:
    // Always false: ETC textures are not supported here.
    bool loadFromFile(const char* file) { return false; }

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

private:
    GLuint m_uName = 0;
    unsigned int m_uWidth = 0;
    unsigned int m_uHeight = 0;
};

}  // namespace engine
