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

// The indices of quads 0..kCCMaxQuadsPerDraw-1, written on first use.
const GLushort* ccQuadIndices();

// One GL_ELEMENT_ARRAY_BUFFER holding ccQuadIndices(), made on first use and shared by every
// quad draw: the pattern is the same for all of them, so no atlas keeps its own.
GLuint ccQuadIndexBuffer();

} // namespace engine
