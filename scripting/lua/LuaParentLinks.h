// The parent link a script may set on a tree element (a node or a widget). The engine's
// ancestor walks (the cycle check of addChild, world transforms) trust that link, and it
// holds no reference: a link to a parent that does not hold the element could name an
// object freed later, and a link cleared while the parent still holds the element hides
// that parent from the cycle check. So a script may only restate what the tree already says.
#pragma once

#include "engine/base/CCArray.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace luabind {

template <class Element> bool holds(Element* parent, Element* element)
{
    CCArray* children = parent ? parent->getChildren() : nullptr;
    return children && children->containsObject(element);
}

// Raises a script error for a link the tree does not have; otherwise stores it.
template <class Element> void setParentLink(Element* element, Element* parent, const char* kind)
{
    if (parent && !holds(parent, element))
        script::raiseText("setParent: the %s is not a child of the given parent; use addChild", kind);
    if (!parent && holds(element->getParent(), element))
        script::raiseText("setParent: the %s is still a child of its parent; use removeFromParent", kind);
    element->setParent(parent);
}

}  // namespace luabind
}  // namespace engine
