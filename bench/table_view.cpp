// Table view scrolling cost: one frame (a scroll step of 7 points, the cells it brings into
// view taken from the free queue, then drawing through the director in a headless 640 x 960
// window) of a table of 100 cells and of one of 10,000 cells of 44 points each. The offset is
// turned into cell indexes by binary search, so the two should cost the same: compare the
// two lines of one run (the 10,000-cell frame is meant to stay within 1.2 x the 100-cell one).
// ScrollFrameLua is the same frame with the data source in Lua: the table is made by a script
// and its count, sizes and cells come from Lua handlers (meant to stay within 2 x the native
// data source's frame of the same run).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/client_heap.h"
#include "bench/headless_director.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "extensions/gui/CCTableView.h"
#include "extensions/gui/LuaScrollTableBindings.h"
#include "extensions/lua/LuaExtensionModules.h"
#include "host/GLSurface.h"
#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/LuaBindingSupport.h"

using namespace engine;
using namespace engine::extension;

namespace {

constexpr float kCellHeight = 44;
constexpr float kStep = 7;

// Cells of one height with a coloured block, reused from the table's free queue.
class Cells : public CCTableViewDataSource
{
  public:
    explicit Cells(unsigned int count) : m_count(count) {}
    CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override { return CCSize(600, kCellHeight); }
    CCTableViewCell* cellForIndex(CCTableView* table, unsigned int idx) override
    {
        if (CCTableViewCell* cell = table->dequeueCell())
            return cell;
        CCTableViewCell* cell = CCTableViewCell::create();
        cell->addChild(CCLayerColor::create(ccColor4B{40, 120, 200, 255}, 600, kCellHeight - 2));
        return cell;
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return m_count; }

  private:
    unsigned int m_count;
};

// The Lua data source: the same cells, made and reused by the script's handlers.
const char kLuaTable[] = R"(
local count = ...
benchTable = CCTableView:create(CCSize(600, 900))
benchTable:registerScriptHandler(function() return count end, CCTableView.kNumberOfCellsInTableView)
benchTable:registerScriptHandler(function() return 44, 600 end, CCTableView.kTableCellSizeForIndex)
benchTable:registerScriptHandler(function(table)
    local cell = table:dequeueCell()
    if cell then return cell end
    cell = CCTableViewCell:new()
    cell:addChild(CCLayerColor:create(ccc4(40, 120, 200, 255), 600, 42))
    return cell
end, CCTableView.kTableCellSizeAtIndex)
)";

// The table the script made with `count` rows; null (with a message) when the script failed.
CCTableView* luaTable(unsigned int count)
{
    lua_State* L = CCLuaEngine::sharedLuaEngine()->luaStack()->luaState();
    if (luaL_loadstring(L, kLuaTable) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        return nullptr;
    }
    lua_pushinteger(L, count);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return nullptr;
    }
    lua_getglobal(L, "benchTable");
    auto* table = static_cast<CCTableView*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    return table;
}

// Scrolls the table through a 7,000-point stretch in the middle of its content and back, one
// step and one director frame per iteration, then leaves it.
void scrollFrames(benchmark::State& state, CCTableView* table)
{
    CCScene* scene = CCScene::create();
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->reloadData();
    table->setPosition(CCPoint(20, 30));
    scene->addChild(table);
    CCDirector* director = CCDirector::sharedDirector();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    for (int i = 0; i < 5; ++i)
        director->mainLoop();

    const float top = table->minContainerOffset().y;
    const float middle = top * 0.5f;
    float offset = middle;
    const bench::FrameCounters counters;
    for (auto _ : state) {
        offset += kStep;
        if (offset > middle + 7000 || offset > 0)
            offset = middle;
        table->setContentOffset(CCPoint(0, offset));
        director->mainLoop();
    }
    state.counters["faults_per_frame"] = counters.faultsPerFrame(long(state.iterations()));
    // The table must be gone before its data source is.
    director->replaceScene(CCScene::create());
    for (int i = 0; i < 2; ++i)
        director->mainLoop();
    CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
}

void ScrollFrame(benchmark::State& state)
{
    Cells cells(static_cast<unsigned int>(state.range(0)));
    scrollFrames(state, CCTableView::create(&cells, CCSize(600, 900)));
}

void ScrollFrameLua(benchmark::State& state)
{
    CCTableView* table = luaTable(static_cast<unsigned int>(state.range(0)));
    if (!table) {
        state.SkipWithError("the Lua table was not made");
        return;
    }
    scrollFrames(state, table);
    lua_State* L = CCLuaEngine::sharedLuaEngine()->luaStack()->luaState();
    lua_pushnil(L);
    lua_setglobal(L, "benchTable");
}

BENCHMARK(ScrollFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScrollFrameLua)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::clientHeap();
    const std::unique_ptr<host::GLSurface> surface = bench::attachHeadlessDirector();
    if (!surface)
        return 1;
    // Both data sources run with the Lua engine installed, as in the client.
    installEngineExtensionLuaModules();
    extension::installScrollTableBindings();
    CCScriptEngineHolder::sharedInstance()->setEngine(CCLuaEngine::sharedLuaEngine());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CCEGLView::sharedOpenGLView()->setSurface(nullptr);
    return 0;
}
