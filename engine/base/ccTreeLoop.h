// The loop check of a tree that adopts children: whether hanging a parentless node under
// another would close a loop. Shared by the scene graph and the widget tree.
#pragma once

#include <utility>
#include <vector>

#include "engine/base/CCArray.h"

namespace engine {

// Whether `parent` is `root` or lies under it, `root` having no parent of its own (so that
// adopting it under `parent` would close a loop). `parentOf` (node) gives a node's parent or
// null, `childrenOf` (node) its children as a CCArray of Node, or null.
//
// Walks up from `parent` and down through `root`'s subtree in turns, so it stops after about
// twice the smaller of the parent's depth and the subtree's size: a chain built from either
// end costs a step or two a node, not its whole depth.
template <class Node, class ParentOf, class ChildrenOf>
bool ccWouldCloseLoop(const Node* parent, const Node* root, ParentOf parentOf, ChildrenOf childrenOf)
{
    // The subtree is walked in pre-order, one node a turn: `down` is the next node to look
    // at, `open` the child lists still being gone through with the index of their next child.
    const Node* down = root;
    std::vector<std::pair<CCArray*, unsigned int>> open;
    for (const Node* up = parent; up; up = parentOf(up)) {
        if (up == root)
            return true;
        if (!down)
            return false;
        if (down == parent)
            return true;
        CCArray* children = childrenOf(down);
        if (children && children->count() > 0)
            open.emplace_back(children, 0);
        down = nullptr;
        while (!down && !open.empty()) {
            auto& [list, next] = open.back();
            if (next < list->count())
                down = static_cast<const Node*>(list->objectAtIndex(next++));
            else
                open.pop_back();
        }
    }
    return false;
}

} // namespace engine
