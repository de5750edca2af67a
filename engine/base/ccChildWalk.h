// A pre-order walk through a tree's child lists without recursion, for the checks that run
// through a subtree a script may have made arbitrarily deep.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/CCArray.h"

namespace engine {

// Holds the child lists being gone through, each with the index of its next child, so a node
// that next() gives while depth() is d lies d levels below the node the walk started from.
template <class Node> class ccChildWalk
{
  public:
    // Makes `children` (a CCArray of Node, or null) the next to go through: a node's children
    // come before its next sibling.
    void descend(CCArray* children)
    {
        if (children && children->count() > 0)
            m_open.emplace_back(children, 0);
    }

    // The next node in pre-order, or null once every list is gone through.
    const Node* next()
    {
        while (!m_open.empty()) {
            auto& [list, index] = m_open.back();
            if (index < list->count())
                return static_cast<const Node*>(list->objectAtIndex(index++));
            m_open.pop_back();
        }
        return nullptr;
    }

    std::size_t depth() const { return m_open.size(); }

  private:
    std::vector<std::pair<CCArray*, unsigned int>> m_open;
};

} // namespace engine
