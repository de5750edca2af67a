// What the game-node bindings call as free functions on their receiver (declared
// `tolua_outside` in game/lua/point_list.pkg, draw_clipping.pkg and label_ttf.pkg).
#pragma once

#include <string>

#include "engine/render/CCDrawNode.h"
#include "engine/render/CCLabelTTF.h"
#include "game/CCPointList.h"
#include "tolua++.h"

namespace gamelua {

// The list's first point, handed to scripts as a view tied to the list.
inline engine::CCPoint& pointListArray(CCPointList* self)
{
    return *self->getArray();
}

// A polygon from a script: the points of a point list (its first point, as getArray gives it)
// are as many as the list stores; any other point record is one point.
void drawPolygonOfPoints(engine::CCDrawNode* self, engine::CCPoint* verts, unsigned int count,
                         const engine::ccColor4F& fillColor, float borderWidth, const engine::ccColor4F& borderColor);

// The label's description text, "<CCLabelTTF | FontName = ..., FontSize = ...>".
std::string labelDescription(engine::CCLabelTTF* self);
// The label's font settings as a record the script owns (its collector frees it).
engine::ccFontDefinition labelTextDefinition(engine::CCLabelTTF* self);

} // namespace gamelua

// The label's CCLabelProtocol side, as a view that is cleared with the label.
#define TOLUA_DISABLE_tolua_get_CCLabelTTF___CCLabelProtocol__
int tolua_get_CCLabelTTF___CCLabelProtocol__(lua_State* L);
