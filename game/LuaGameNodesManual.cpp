// Game-node binding helpers (see LuaGameNodesManual.h).
#include "game/LuaGameNodesManual.h"

#include <algorithm>

#include "engine/base/CCString.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaRenderNodesManual.h"

namespace gamelua {

void drawPolygonOfPoints(engine::CCDrawNode* self, engine::CCPoint* verts, unsigned int count,
                         const engine::ccColor4F& fillColor, float borderWidth, const engine::ccColor4F& borderColor)
{
    // Null unless verts is the array of a point list. A lone point record then goes to the
    // engine's drawPolygon helper with the script's count.
    const CCPointList* list = CCPointList::holding(verts);
    if (!list) {
        engine::luabind::drawPolygon(self, verts, count, fillColor, borderWidth, borderColor);
        return;
    }
    const unsigned int stored = static_cast<unsigned int>(list->getSize());
    // The script's count is capped at the list's size: a four-point list drawn with count 10 draws
    // four vertices.
    self->drawPolygon(verts, std::min(count, stored), fillColor, borderWidth, borderColor);
}

std::string labelDescription(engine::CCLabelTTF* self)
{
    return self->description()->getCString();
}

engine::ccFontDefinition labelTextDefinition(engine::CCLabelTTF* self)
{
    engine::ccFontDefinition* made = self->getTextDefinition();
    // getTextDefinition hands over a heap record: it is copied into the returned value and
    // deleted.
    engine::ccFontDefinition copy = *made;
    delete made;
    return copy;
}

} // namespace gamelua

int tolua_get_CCLabelTTF___CCLabelProtocol__(lua_State* L)
{
    auto* self = engine::script::handed(static_cast<engine::CCLabelTTF*>(tolua_tousertype(L, 1, nullptr)));
    if (self == nullptr)
        engine::script::raiseError(L, "invalid 'self' in accessing variable '__CCLabelProtocol__'", nullptr);
    // The view carries the label as its owner, so it is cleared along with the label.
    engine::script::pushViewOfObject(L, static_cast<engine::CCLabelProtocol*>(self), "CCLabelProtocol", self);
    return 1;
}
