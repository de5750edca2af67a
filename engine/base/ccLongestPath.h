// The longest path from one node of a graph without loops (the scene graph with the links
// through which a node draws others it does not hold as children), walked without recursion.
#pragma once

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {

struct ccLongestPathResult
{
    unsigned int edges; // the longest path's edges; more than the limit once one is longer
    bool reached;       // whether the walk came upon the node it was asked to look out for
};

// The longest path from `start` along the edges `next` (node, out) appends (the nodes one edge
// on), stopping at the first path longer than `limit` edges or at `target` (null: none).
//
// A node that `shared` (node) tells several edges may lead to has its longest path below it
// remembered, so no part of the graph is walked twice; every other node is met at most once
// per walk of what leads to it. A loop in the graph makes some path longer than `limit`.
template <class Node, class Next, class Shared>
ccLongestPathResult ccLongestPath(const Node* start, unsigned int limit, const Node* target, Next next, Shared shared)
{
    if (start == target)
        return {0, true};
    // The path being walked: each entry's nodes one edge on lie in `ahead` from `first` up to
    // the next entry's `first`, those before `cursor` done with.
    struct Step
    {
        const Node* node;
        size_t first;
        size_t cursor;
        unsigned int longest;
    };
    std::vector<Step> path;
    std::vector<const Node*> ahead;
    std::unordered_map<const Node*, unsigned int> below;
    const auto enter = [&](const Node* node) {
        path.push_back({node, ahead.size(), ahead.size(), 0});
        next(node, ahead);
    };
    enter(start);
    for (;;) {
        Step& step = path.back();
        const size_t end = ahead.size();
        if (step.cursor < end) {
            const Node* node = ahead[step.cursor++];
            const auto depth = static_cast<unsigned int>(path.size()); // of `node`, below `start`
            if (node == target)
                return {depth, true};
            const auto known = shared(node) ? below.find(node) : below.end();
            const unsigned int longest = known == below.end() ? 0 : depth + known->second;
            if (depth > limit || longest > limit)
                return {limit + 1, false};
            if (known != below.end())
                step.longest = std::max(step.longest, longest - depth + 1);
            else
                enter(node);
            continue;
        }
        const Step done = step;
        ahead.resize(done.first);
        path.pop_back();
        if (path.empty())
            return {done.longest, false};
        if (shared(done.node))
            below[done.node] = done.longest;
        path.back().longest = std::max(path.back().longest, done.longest + 1);
    }
}

} // namespace engine
