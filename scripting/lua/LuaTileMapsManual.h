// Hand-written helpers of the tile-map, parallax and particle bindings, which the generated
// wrappers call in place of an engine operation ("tolua_outside" in the declaration files).
#pragma once

#include "engine/base/CCGeometry.h"

namespace engine {

class CCParticleBatchNode;
class CCParticleSystem;
class CCTMXLayer;
class CCTMXMapInfo;
struct tCCParticle;

namespace luabind {

// A layer keeps the tile array it was built with: a script's value is only echoed back.
unsigned int setTiles(CCTMXLayer* layer, unsigned int gid);
// The layer's tile array as an opaque pointer (nil when it has none).
void* getTiles(CCTMXLayer* layer);
// The reader callbacks with script arguments: the attribute text becomes a one-entry list
// that is properly ended, and a text length past the string is cut to it.
const char* startElement(CCTMXMapInfo* info, void* ctx, const char* name, const char* attributes);
void textHandler(CCTMXMapInfo* info, void* ctx, const char* text, int length);
// Particle records and batch insertion refuse nil with a script error.
void initParticle(CCParticleSystem* system, tCCParticle* particle);
void updateQuadWithParticle(CCParticleSystem* system, tCCParticle* particle, const CCPoint& position);
void insertChild(CCParticleBatchNode* batch, CCParticleSystem* system, unsigned int index);
// A system is drawn by the batch node it is a child of: a script may restate that link or
// clear it, and any other batch node is refused with a script error (the system would link to
// a batch that does not hold it, and that goes without telling it).
void setParticleBatchLink(CCParticleSystem* system, CCParticleBatchNode* batch);

} // namespace luabind
} // namespace engine

struct lua_State;

// The texture-protocol side of a particle batch node, as a view that is cleared with it.
#define TOLUA_DISABLE_tolua_get_CCParticleBatchNode___CCTextureProtocol__
int tolua_get_CCParticleBatchNode___CCTextureProtocol__(lua_State* L);
