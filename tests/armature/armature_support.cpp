// Armature test helpers (see armature_support.h).
#include "tests/armature/armature_support.h"

#include <fstream>

#include "engine/render/CCSpriteFrameCache.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace engine::extension;

namespace armaturetest {

// Purges the data manager so no armature from an earlier test is found, and resets `events` so
// events() reports only this test's records. The CCArmature and CCBone usertypes are registered
// only when their metatable is not yet a table, so running SetUp again on the same Lua state does
// not register them a second time.
void ArmatureTest::SetUp() {
    luascene::SceneTest::SetUp();
    CCArmatureDataManager::purge();
    ASSERT_EQ(run("events = {}"), "");
    for (const char* type : {"CCArmature", "CCBone"}) {
        luaL_getmetatable(L, type);
        const bool known = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!known) tolua_usertype(L, type);
    }
}

// Drains the autorelease pools first, then empties the data manager and the cached sprite frames,
// and only then runs the base teardown.
void ArmatureTest::TearDown() {
    luatest::drainPools();
    CCArmatureDataManager::purge();
    CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrames();
    luascene::SceneTest::TearDown();
}

// Userdata arguments are recorded by their tolua type name and everything else through tostring.
// For example, a call with an armature, 0 and "once" appends "CCArmature:0:once".
int ArmatureTest::recordingHandler() {
    EXPECT_EQ(run("recorder = function(...) local parts = {} "
                  "for i = 1, select('#', ...) do local v = select(i, ...) "
                  "parts[i] = type(v) == 'userdata' and tolua.type(v) or tostring(v) end "
                  "events[#events + 1] = table.concat(parts, ':') end"),
              "");
    lua_getglobal(L, "recorder");
    // Stores the function on top of the stack and keeps its id. The pop then removes the global's
    // copy that lua_getglobal pushed.
    const int id = toluafix_store_function(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return id;
}

std::string ArmatureTest::events() { return eval("table.concat(events, ' ')"); }

CCArmatureDataManager* ArmatureTest::manager() const { return CCArmatureDataManager::sharedArmatureDataManager(); }

std::string writeFile(const std::string& name, const std::string& content) {
    // Static, so the folder is made once per program and shared by every call. Writing a name a
    // second time overwrites the earlier file.
    static const std::string dir = testsupport::makeTempDir("armature");
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string fixture(const std::string& name) { return std::string(ARMATURE_DATA) + "/" + name; }
std::string hero(const std::string& name) { return std::string(HERO_DIR) + "/" + name; }

void loadHero() {
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(
        hero("hero.png").c_str(), hero("hero.plist").c_str(), hero("hero.xml").c_str());
}

}  // namespace armaturetest
