// Node-tree visit of 10,000 plain nodes, all under one root or in 100 groups of 100; still
// (cached transforms) and with every node moved each frame (every transform recomputed).
// Plain nodes draw nothing: this is the walk itself.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCNode.h"

using namespace engine;

namespace {

constexpr int kNodes = 10000;

// A root and the nodes under it, released with the root.
struct Tree
{
    CCNode* root = nullptr;
    std::vector<CCNode*> nodes;

    // groups == 0: every node directly under the root; otherwise the nodes are spread over
    // that many group nodes under the root.
    explicit Tree(int groups)
    {
        root = CCNode::create();
        root->retain();
        std::vector<CCNode*> parents;
        for (int g = 0; g < groups; ++g) {
            parents.push_back(CCNode::create());
            root->addChild(parents.back());
        }
        for (int i = 0; i < kNodes; ++i) {
            CCNode* node = CCNode::create();
            node->setPosition(float(i % 640), float(i % 1136));
            (groups ? parents[i % groups] : root)->addChild(node, i % 3);
            nodes.push_back(node);
        }
        CCAutoreleasePoolStack::sharedPoolStack()->pop();
        root->onEnter();
    }
    ~Tree()
    {
        root->onExit();
        root->release();
    }
};

void visit(benchmark::State& state, int groups, bool moving)
{
    Tree tree(groups);
    float step = 0;
    for (auto _ : state) {
        if (moving) {
            step += 1;
            for (CCNode* node : tree.nodes)
                node->setPosition(node->getPositionX() + step, node->getPositionY());
        }
        tree.root->visit();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

void BM_VisitFlatStill(benchmark::State& state)
{
    visit(state, 0, false);
}
void BM_VisitFlatMoving(benchmark::State& state)
{
    visit(state, 0, true);
}
void BM_VisitBranchesStill(benchmark::State& state)
{
    visit(state, 100, false);
}
void BM_VisitBranchesMoving(benchmark::State& state)
{
    visit(state, 100, true);
}

} // namespace

BENCHMARK(BM_VisitFlatStill);
BENCHMARK(BM_VisitFlatMoving);
BENCHMARK(BM_VisitBranchesStill);
BENCHMARK(BM_VisitBranchesMoving);

BENCHMARK_MAIN();
