/*
 * Implements the layout-test fixture: SetUp makes a temporary folder per test and registers two
 * Lua usertypes, layoutFile writes files into that folder, read goes through the shared reader
 * while capturing stderr, and luaHandler stores a Lua function.
 */
#include "tests/guilayout/layout_support.h"

#include <gtest/gtest.h>

#include <fstream>

#include "extensions/gui/GUIReader.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/support/TestSupport.h"

namespace guilayout {

void LayoutTest::SetUp() {
    gui::WidgetTest::SetUp();
    for (const char* type : {"UIPageView", "UIListViewExTwo"}) {
        // Each usertype is registered only when its metatable is missing, so running SetUp again
        // doesn't re-create it, and the pop keeps the Lua stack balanced.
        luaL_getmetatable(L, type);
        const bool known = lua_istable(L, -1);
        lua_pop(L, 1);
        if (!known) tolua_usertype(L, type);
    }
    dir = testsupport::makeTempDir("guilayout");
}

std::string LayoutTest::layoutFile(const std::string& name, const std::string& json) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << json;
    return path;
}

engine::extension::UIWidget* LayoutTest::read(const std::string& path) {
    testing::internal::CaptureStderr();
    engine::extension::UIWidget* root = engine::extension::GUIReader::shareReader()->widgetFromJsonFile(path.c_str());
    // Each read replaces printed, so a test sees only what the latest read wrote.
    printed = testing::internal::GetCapturedStderr();
    return root;
}

int LayoutTest::luaHandler(const std::string& function) {
    EXPECT_EQ(run("handler_under_test = " + function), "");
    lua_getglobal(L, "handler_under_test");
    const int id = toluafix_store_function(L, lua_gettop(L), 0);
    lua_pop(L, 1);
    return id;
}

}  // namespace guilayout
