// Hand-written helpers of the tile-map, parallax and particle bindings.
#include "scripting/lua/LuaTileMapsManual.h"

#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/render/CCParticleBatchNode.h"
#include "engine/render/CCParticleSystem.h"
#include "engine/render/CCTMXLayer.h"
#include "engine/render/CCTMXXMLParser.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace luabind {

unsigned int setTiles(CCTMXLayer* layer, unsigned int gid)
{
    // The gid is only logged and echoed back, so a script never replaces the layer's tiles.
    CCLogError("TMXLayer: layer '%s' keeps its tiles; set them with setTileGID", layer->getLayerName());
    return gid;
}

void* getTiles(CCTMXLayer* layer)
{
    // The engine's pointer is returned as it is, and the binding hands it to Lua as an opaque
    // value.
    return layer->getTiles();
}

const char* startElement(CCTMXMapInfo* info, void* ctx, const char* name, const char* attributes)
{
    // The reader takes a null-ended list: the attribute text fills the first entry, so a null
    // attributes value leaves the list empty.
    const char* list[] = {attributes, nullptr, nullptr};
    info->startElement(ctx, name, list);
    return attributes;
}

void textHandler(CCTMXMapInfo* info, void* ctx, const char* text, int length)
{
    if (!text)
        return;
    // The length is clamped to the string's length: "abc" with length 10 passes 3, and with length
    // 2 passes 2.
    const auto available = static_cast<int>(std::strlen(text));
    info->textHandler(ctx, text, length < available ? length : available);
}

void initParticle(CCParticleSystem* system, tCCParticle* particle)
{
    // These checks come before the engine calls, so a nil record never reaches the particle
    // system.
    if (!particle)
        script::raiseText("initParticle: the particle is nil");
    system->initParticle(particle);
}

void updateQuadWithParticle(CCParticleSystem* system, tCCParticle* particle, const CCPoint& position)
{
    if (!particle)
        script::raiseText("updateQuadWithParticle: the particle is nil");
    system->updateQuadWithParticle(particle, position);
}

void insertChild(CCParticleBatchNode* batch, CCParticleSystem* system, unsigned int index)
{
    if (!system)
        script::raiseText("insertChild: the system is nil");
    batch->insertChild(system, index);
}

void setParticleBatchLink(CCParticleSystem* system, CCParticleBatchNode* batch)
{
    // Only the system's current parent is accepted; a null batch skips the test and clears the
    // link.
    if (batch && system->getParent() != batch)
        script::raiseText("setBatchNode: the particle system is not in that batch node; add it as a child");
    system->setBatchNode(batch);
}

} // namespace luabind
} // namespace engine

int tolua_get_CCParticleBatchNode___CCTextureProtocol__(lua_State* L)
{
    // This is the same receiver check as the scene view getters. The cast adjusts to the
    // CCTextureProtocol base before the view is pushed, with the batch node as its owner.
    auto* self = engine::script::handed(static_cast<engine::CCParticleBatchNode*>(tolua_tousertype(L, 1, nullptr)));
    if (self == nullptr)
        engine::script::raiseError(L, "invalid 'self' in accessing variable '__CCTextureProtocol__'", nullptr);
    engine::script::pushViewOfObject(L, static_cast<engine::CCTextureProtocol*>(self), "CCTextureProtocol", self);
    return 1;
}
