// The shared quad vertex layout.
#include "engine/render/ccQuadLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccVertexTypes.h"

namespace engine {

// Sets the attribute pointers for whichever buffer is bound to GL_ARRAY_BUFFER at call time, so
// the vertex buffer must be bound first. The offsets count from that buffer's start, so vertex 0
// is the buffer's first record.
void ccSetQuadVertexLayout()
{
    // The stride between records, which ccVertexTypes.h checks to be 24 bytes, so vertex i starts
    // 24 * i bytes into the buffer.
    constexpr GLsizei kVertexSize = sizeof(ccV3F_C4B_T2F);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kVertexSize,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, vertices)));
    // Colour bytes are normalised: a byte of 255 reaches the shader as 1.0 and 0 as 0.0.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexSize,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexSize,
                          reinterpret_cast<const void*>(offsetof(ccV3F_C4B_T2F, texCoords)));
}

void ccSetV2FVertexLayout(const void* base)
{
    constexpr GLsizei kVertexSize = sizeof(ccV2F_C4B_T2F);
    // Integer arithmetic: with a buffer bound the base is an offset, not a pointer.
    const uintptr_t start = reinterpret_cast<uintptr_t>(base);
    // Adds a field offset to the base as integers, so it works for both a buffer offset and a
    // client pointer. With base 40 (vertex 2 at the 20-byte stride), the colour pointer is 40 plus
    // the colour field's offset.
    auto at = [start](size_t offset) { return reinterpret_cast<const void*>(start + offset); };
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kVertexSize,
                          at(offsetof(ccV2F_C4B_T2F, vertices)));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexSize,
                          at(offsetof(ccV2F_C4B_T2F, colors)));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexSize,
                          at(offsetof(ccV2F_C4B_T2F, texCoords)));
}

const GLushort* ccQuadIndices()
{
    // Never destroyed: quads may be drawn during static destruction of a test harness.
    static const GLushort* const indices = [] {
        // 16384 quads times 6 gives 98304 indices, built once on the first call.
        auto* pattern = new GLushort[size_t(kCCMaxQuadsPerDraw) * kCCIndicesPerQuad];
        GLushort* quad = pattern;
        for (unsigned int i = 0; i < kCCMaxQuadsPerDraw; ++i, quad += kCCIndicesPerQuad) {
            // The largest first index is 4 * 16383 = 65532, and its first + 3 is 65535, the top
            // GLushort value, so no index of the pattern wraps.
            const auto first = static_cast<GLushort>(i * 4);
            // For quad 1, first is 4 and the six indices are 4, 5, 6, 7, 6, 5.
            const GLushort corners[kCCIndicesPerQuad] = {first,
                                                         static_cast<GLushort>(first + 1),
                                                         static_cast<GLushort>(first + 2),
                                                         static_cast<GLushort>(first + 3),
                                                         static_cast<GLushort>(first + 2),
                                                         static_cast<GLushort>(first + 1)};
            std::copy(corners, corners + kCCIndicesPerQuad, quad);
        }
        return pattern;
    }();
    return indices;
}

GLuint ccQuadIndexBuffer()
{
    // The process has one GL context; the buffer lives as long as it.
    static GLuint buffer = 0;
    // glGenBuffers never returns the name 0, so 0 marks a buffer not yet made, and only the first
    // call creates and fills it.
    if (buffer == 0) {
        glGenBuffers(1, &buffer);
        // The first call leaves this buffer bound as the element array buffer; later calls bind
        // nothing and only return the name.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        // The upload is 2 * 6 * 16384 = 196608 bytes, the whole pattern at once. It uses
        // GL_STATIC_DRAW because the contents never change after this.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(GLushort) * kCCIndicesPerQuad * kCCMaxQuadsPerDraw),
                     ccQuadIndices(), GL_STATIC_DRAW);
    }
    return buffer;
}

} // namespace engine
