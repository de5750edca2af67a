// The shared quad vertex layout.
#include "engine/render/ccQuadLayout.h"

#include <cstddef>

#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccVertexTypes.h"

namespace engine {

void ccSetQuadVertexLayout()
{
    constexpr GLsizei kVertexSize = sizeof(ccV3F_C4B_T2F);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kVertexSize,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexSize,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexSize,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, texCoords)));
}

} // namespace engine
