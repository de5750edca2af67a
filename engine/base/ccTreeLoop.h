// The loop check of a tree that adopts children: whether hanging a parentless node under
// another would close a loop. Shared by the scene graph and the widget tree.
#pragma once

#include "engine/base/ccChildWalk.h"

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
    // The subtree is walked in pre-order, one node a turn: `down` is the next node to look at.
    const Node* down = root;
    ccChildWalk<Node> walk;
    for (const Node* up = parent; up; up = parentOf(up)) {
        if (up == root)
            return true;
        if (!down)
            return false;
        if (down == parent)
            return true;
        walk.descend(childrenOf(down));
        down = walk.next();
    }
    return false;
}

} // namespace engine
