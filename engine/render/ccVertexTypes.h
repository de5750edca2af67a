// Vertex and quad records handed to GL as they are. The corner order differs between the
// quad records and is part of each record (tl = top left, br = bottom right, ...).
#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"

namespace engine {

struct ccVertex2F
{
    float x, y;
};

struct ccVertex3F
{
    float x, y, z;
};

struct ccTex2F
{
    float u, v;
};

struct ccPointSprite
{
    ccVertex2F pos;
    ccColor4B color;
    float size;
};

// The corners are ordered tl, tr, bl, br here but bl, br, tl, tr in ccQuad3, so code filling
// either record must follow its own declared order.
struct ccQuad2
{
    ccVertex2F tl, tr, bl, br;
};

struct ccQuad3
{
    ccVertex3F bl, br, tl, tr;
};

// The static_assert below pins this record to 20 bytes, the stride ccSetV2FVertexLayout passes to
// GL.
struct ccV2F_C4B_T2F
{
    ccVertex2F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

struct ccV2F_C4F_T2F
{
    ccVertex2F vertices;
    ccColor4F colors;
    ccTex2F texCoords;
};

struct ccV3F_C4B_T2F
{
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

struct ccV2F_C4B_T2F_Quad
{
    ccV2F_C4B_T2F bl, br, tl, tr;
};

// The tl, bl, tr, br order matches the shared index pattern, which expects quad i's vertices at
// 4i..4i+3 in exactly this order.
struct ccV3F_C4B_T2F_Quad
{
    ccV3F_C4B_T2F tl, bl, tr, br;
};

struct ccV2F_C4F_T2F_Quad
{
    ccV2F_C4F_T2F bl, br, tl, tr;
};

struct ccT2F_Quad
{
    ccTex2F bl, br, tl, tr;
};

struct ccAnimationFrameData
{
    ccT2F_Quad texCoords;
    float delay;
    CCSize size;
};

inline ccVertex2F vertex2(float x, float y) { return ccVertex2F{x, y}; }
inline ccVertex3F vertex3(float x, float y, float z) { return ccVertex3F{x, y, z}; }
inline ccTex2F tex2(float u, float v) { return ccTex2F{u, v}; }

// Each assert pins a record to the byte stride GL is given, so a padding change in any member type
// fails the build instead of shifting attributes. The quad sizes are four vertices each, for
// example 4 * 20 = 80.
static_assert(sizeof(ccV2F_C4B_T2F) == 20, "GL layout");
static_assert(sizeof(ccV2F_C4F_T2F) == 32, "GL layout");
static_assert(sizeof(ccV3F_C4B_T2F) == 24, "GL layout");
static_assert(sizeof(ccV2F_C4B_T2F_Quad) == 80, "GL layout");
static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 96, "GL layout");
static_assert(sizeof(ccV2F_C4F_T2F_Quad) == 128, "GL layout");

}  // namespace engine
