// The fixture of the widget binding tests: the game's module (with its extension part)
// registered on the engine's state, a widget layer in the running scene, and snippets run,
// read back and checked in tables of cases.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "extensions/lua/LuaExtensionModules.h"
#include "game/LuaGameModule.h"
#include "tests/gui/gui_support.h"

namespace luawidgets {

class LuaWidgets : public gui::WidgetTest
{
  protected:
    void SetUp() override
    {
        gui::WidgetTest::SetUp();
        static const bool registered = [this] {
            installGameExtensionLuaModules();
            return registerGameLuaModule(L) == 1;
        }();
        ASSERT_TRUE(registered);
        ASSERT_EQ(run("layer = UILayer:create()\n"
                      "CCDirector:sharedDirector():getRunningScene():addChild(layer)"),
                  "");
    }
    void TearDown() override
    {
        run("layer:dispose(); layer = nil");
        gui::WidgetTest::TearDown();
    }
    // Runs `code`, which must succeed.
    void ok(const std::string& code) { ASSERT_EQ(run(code), "") << code; }
    std::string failure(const std::string& code) { return luatest::withoutChunkPosition(run(code)); }

    // Runs each case's code, then reads its expression.
    struct Case
    {
        const char* code;
        const char* expression;
        const char* expected;
    };
    template <size_t N> void expectAll(const Case (&cases)[N])
    {
        for (const Case& c : cases) {
            ok(c.code);
            EXPECT_EQ(eval(c.expression), c.expected) << c.code;
        }
    }
};

} // namespace luawidgets
