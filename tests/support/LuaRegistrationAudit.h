// The registrar's log of a Lua state read back as one record: which type names, classes
// (base, collector, functions, variables, constants) and global functions and constants a
// registration installed, and in which order. Shared by the registration audits.
#pragma once

#include <map>
#include <string>
#include <vector>

struct lua_State;

namespace luatest {

using Names = std::vector<std::string>;

struct RegisteredClass {
    std::string base;  // "" for none
    bool collector = false;
    Names functions;  // in registration order; overloads and constructors one by one
    Names variables;  // variables and arrays
    Names constants;
};

struct RegistrationAudit {
    Names usertypes;          // first declarations, in order
    Names typesAfterClasses;  // type names first declared after some class
    Names classOrder;
    std::map<std::string, RegisteredClass> classes;
    // The classes and the global module's entries in log order: "class X", "function X",
    // "constant X", "variable X", "array X".
    Names globals;
    Names globalFunctions;
    Names globalConstants;
};

// Position of a name in a list, or -1.
int positionOf(const Names& names, const std::string& name);

// A new state with the standard libraries whose registrations are logged from now on.
lua_State* newLoggedState();
// Starts an empty registration log on `L`: registrations made after it are logged.
void startRegistrationLog(lua_State* L);
// Reads the log of `L`; a malformed log (entries outside a module, unbalanced modules,
// unreadable class lines) fails the running test.
RegistrationAudit readRegistrationLog(lua_State* L);

}  // namespace luatest
