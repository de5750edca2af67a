// What every list of coloured, textured quads drawn from a vertex buffer shares: the vertex
// layout of the bound buffer and the index pattern of GL_TRIANGLES, quad i (vertices tl, bl,
// tr, br at 4i..4i+3) becoming the triangles (tl, bl, tr) and (br, tr, bl).
#pragma once

#include <GLES2/gl2.h>

namespace engine {

// Quads addressable with 16-bit indices.
constexpr unsigned int kCCMaxQuadsPerDraw = 16384;
constexpr unsigned int kCCIndicesPerQuad = 6;

// Points the position, colour and texture-coordinate attributes into the bound
// GL_ARRAY_BUFFER of ccV3F_C4B_T2F vertices.
void ccSetQuadVertexLayout();

// The same for 2-D ccV2F_C4B_T2F vertices starting at `base`: an offset into the bound
// GL_ARRAY_BUFFER, or client memory when no buffer is bound.
void ccSetV2FVertexLayout(const void* base);

// Writes the indices of quads 0..count-1; count is at most kCCMaxQuadsPerDraw.
inline void ccFillQuadIndices(GLushort* indices, unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i, indices += kCCIndicesPerQuad) {
        const GLushort first = static_cast<GLushort>(i * 4);
        indices[0] = first;
        indices[1] = static_cast<GLushort>(first + 1);
        indices[2] = static_cast<GLushort>(first + 2);
        indices[3] = static_cast<GLushort>(first + 3);
        indices[4] = static_cast<GLushort>(first + 2);
        indices[5] = static_cast<GLushort>(first + 1);
    }
}

} // namespace engine
