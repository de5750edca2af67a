// The depth bound of the trees a script can build (the scene graph, the widget tree, an
// armature's bones): the life-cycle, drawing, colour and destruction walks recurse once a
// level, so a tree deeper than the bound is refused where it would be made.
#pragma once

#include "engine/base/ccChildWalk.h"

namespace engine {

// The most levels below its top a tree may have. Real scenes stay within a few dozen; the
// deepest walk (a visit) spends a few hundred bytes of stack a level, so a tree at the bound
// takes well under a megabyte of the main thread's stack, even when a script handler run
// from one walk starts another.
constexpr unsigned int kCCMaxTreeDepth = 1024;

// Whether hanging `root`'s subtree under `parent` keeps every node within kCCMaxTreeDepth
// levels of its tree's top. `parentOf` (node) gives a node's parent or null, `childrenOf`
// (node) its children as a CCArray of Node, or null.
//
// Walks up from `parent`, then through the subtree without recursion, stopping at the first
// node past the room left: it costs at most the parent's depth and the subtree's size, no
// more than entering the subtree costs anyway.
template <class Node, class ParentOf, class ChildrenOf>
bool ccFitsTreeDepth(const Node* parent, const Node* root, ParentOf parentOf, ChildrenOf childrenOf)
{
    unsigned int parentDepth = 0;
    for (const Node* up = parentOf(parent); up; up = parentOf(up)) {
        if (++parentDepth >= kCCMaxTreeDepth)
            return false;
    }
    // The levels `root`'s subtree may have below `root` itself.
    const unsigned int room = kCCMaxTreeDepth - parentDepth - 1;
    ccChildWalk<Node> walk;
    for (const Node* node = root; node; node = walk.next()) {
        CCArray* children = childrenOf(node);
        if (children && children->count() > 0 && walk.depth() >= room)
            return false;
        walk.descend(children);
    }
    return true;
}

} // namespace engine
