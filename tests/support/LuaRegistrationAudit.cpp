/*
 * Reads back the registration log kept in a Lua state's registry and sorts it into a
 * RegistrationAudit. Each log line is split into a kind and the rest. "usertype" and "class" lines
 * are recorded directly, "begin" and "end" push and pop a stack of open modules, and every other
 * line is filed under the innermost open module, where "-" stands for the global one. A malformed
 * log is reported as non-fatal test failures and reading goes on, so the returned audit may be
 * partial.
 */
#include "tests/support/LuaRegistrationAudit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "scripting/lua/LuaBindingSupport.h"

extern "C" {
#include "lualib.h"
}

namespace luatest {

namespace {

// One entry of the log: "KIND NAME [more]".
struct Entry {
    std::string kind;
    std::string rest;  // everything after the kind
    std::string name;  // the first word of rest
};

// Example: "class Foo Bar 1" gives kind "class", rest "Foo Bar 1" and name "Foo". A line without a
// space is all kind, with empty rest and name.
Entry splitEntry(const std::string& line) {
    Entry entry;
    const size_t space = line.find(' ');
    entry.kind = line.substr(0, space);
    entry.rest = space == std::string::npos ? "" : line.substr(space + 1);
    entry.name = entry.rest.substr(0, entry.rest.find(' '));
    return entry;
}

void addClass(RegistrationAudit& audit, const Entry& entry) {
    char name[128] = {0};
    char base[128] = {0};
    int collector = 0;
    // The widths keep each word within its 128-byte buffer. A line needs all three fields, or it
    // is reported and skipped.
    if (std::sscanf(entry.rest.c_str(), "%127s %127s %d", name, base, &collector) != 3) {
        ADD_FAILURE() << "unreadable class entry: " << entry.rest;
        return;
    }
    // operator[] means a class logged twice keeps its earlier members, gets the newer base and
    // collector, and appears twice in classOrder.
    RegisteredClass& record = audit.classes[name];
    record.base = std::string(base) == "-" ? "" : base;
    record.collector = collector != 0;
    audit.classOrder.push_back(name);
    // Listing the class in globals too keeps classes interleaved in log order with the global
    // module's members.
    audit.globals.push_back(std::string("class ") + name);
}

// A function, variable, array or constant of the open module ("-" is the global one).
void addMember(RegistrationAudit& audit, const std::string& module, const Entry& entry) {
    // A global entry of any kind goes into globals, but only functions and constants get lists of
    // their own.
    if (module == "-") {
        audit.globals.push_back(entry.kind + " " + entry.name);
        if (entry.kind == "function") audit.globalFunctions.push_back(entry.name);
        if (entry.kind == "constant") audit.globalConstants.push_back(entry.name);
        return;
    }
    // A module with no class line still gets a record here. Variables and arrays share one list,
    // and unknown kinds are dropped.
    RegisteredClass& record = audit.classes[module];
    if (entry.kind == "function") record.functions.push_back(entry.name);
    if (entry.kind == "variable" || entry.kind == "array") record.variables.push_back(entry.name);
    if (entry.kind == "constant") record.constants.push_back(entry.name);
}

}  // namespace

// Example: for {"a", "b"} and "b" it gives 1. The first match counts.
int positionOf(const Names& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

lua_State* newLoggedState() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    startRegistrationLog(L);
    return L;
}

void startRegistrationLog(lua_State* L) {
    lua_pushstring(L, engine::script::kRegistrationLogKey);
    lua_newtable(L);
    // A fresh table replaces any earlier log, so entries made before this call are gone.
    lua_rawset(L, LUA_REGISTRYINDEX);
}

RegistrationAudit readRegistrationLog(lua_State* L) {
    RegistrationAudit audit;
    lua_pushstring(L, engine::script::kRegistrationLogKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    Names modules;  // the open modules, innermost last
    const int n = static_cast<int>(lua_objlen(L, -1));
    for (int i = 1; i <= n; ++i) {
        // Each item is pushed, copied and popped at once, so the log table stays at index -1 for
        // the whole loop.
        lua_rawgeti(L, -1, i);
        const std::string line = lua_tostring(L, -1);
        lua_pop(L, 1);
        const Entry entry = splitEntry(line);
        if (entry.kind == "usertype") {
            audit.usertypes.push_back(entry.rest);
            // Only type names first declared after some class line land here.
            if (!audit.classOrder.empty()) audit.typesAfterClasses.push_back(entry.rest);
        } else if (entry.kind == "class") {
            addClass(audit, entry);
        } else if (entry.kind == "begin") {
            modules.push_back(entry.name);
        } else if (entry.kind == "end") {
            if (modules.empty())
                ADD_FAILURE() << "module ended twice";
            else
                modules.pop_back();
        } else if (modules.empty()) {
            ADD_FAILURE() << "entry outside any module: " << line;
        } else {
            addMember(audit, modules.back(), entry);
        }
    }
    // Pops the log table, leaving the stack as it was found.
    lua_pop(L, 1);
    EXPECT_TRUE(modules.empty()) << "modules left open";
    return audit;
}

}  // namespace luatest
