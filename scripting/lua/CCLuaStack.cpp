// The Lua stack: state set-up, module search, runs and handler calls (see CCLuaStack.h).
#include "scripting/lua/CCLuaStack.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCBool.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCString.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaCallNesting.h"
#include "scripting/lua/LuaEngineRegistration.h"
#include "scripting/lua/LuaFinalizers.h"
#include "scripting/lua/LuaMemoryBudget.h"
#include "scripting/lua/LuaObjcBridge.h"
#include "scripting/lua/LuaTextChunks.h"
#include "scripting/lua/ScriptFileLoader.h"
#include "scripting/lua/tolua_fix.h"

extern "C" {
#include "lualib.h"
}

namespace engine {

namespace {

// The scripts' "print": silent by design, whatever it is given.
int scriptPrint(lua_State*)
{
    return 0;
}

const luaL_Reg kGlobalOverrides[] = {{"print", scriptPrint}, {nullptr, nullptr}};

// The first result of a call as the engine reads it.
int resultAsInt(lua_State* L, int index)
{
    if (lua_isnumber(L, index))
        return script::toInt32(lua_tonumber(L, index));
    if (lua_isboolean(L, index))
        return lua_toboolean(L, index);
    return 0;
}

// Error handler of script calls when the scripts define no "__G__TRACKBACK__": the message
// and its traceback go to the stack's error log (upvalue 1); the error value stays as it was.
int logUnhandledError(lua_State* L)
{
    const char* message = lua_tostring(L, 1);
    if (!message)
        message = "(error object is not a string)";
    luaL_traceback(L, L, message, 1);
    static_cast<ScriptErrorLog*>(lua_touserdata(L, lua_upvalueindex(1)))->add(message, lua_tostring(L, -1));
    lua_settop(L, 1);
    return 1;
}

// Builds the error handler of every script call from the stack's noteError, logUnhandledError
// and the base library's type. The handler lets the stack see the error, then reports it
// through the scripts' "__G__TRACKBACK__" (looked up when the error happens) or, without one,
// through the error log. The report is a tail call, so the scripts' function sees the stack
// levels it would see if the failing call had called it directly.
const char kErrorHandlerChunk[] = "local note, logError, type = ...\n"
                                  "return function(message)\n"
                                  "  note(message)\n"
                                  "  local report = __G__TRACKBACK__\n"
                                  "  if type(report) ~= 'function' then report = logError end\n"
                                  "  return report(message)\n"
                                  "end\n";

// Lua's stack overflow, wherever it was raised: "stack overflow" after the place of the error or
// none ("C stack overflow" too), or luaL_checkstack's "stack overflow (what needed the room)".
bool isStackOverflow(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TSTRING)
        return false;
    static const char kText[] = "stack overflow";
    const char* message = lua_tostring(L, index);
    for (const char* found = std::strstr(message, kText); found; found = std::strstr(found + 1, kText)) {
        const char* after = found + sizeof kText - 1;
        if (*after == '\0' || std::strncmp(after, " (", 2) == 0)
            return true;
    }
    return false;
}

const char kRefusedAfterOverflow[] = "call into scripts refused: the script stack overflowed, and calls into "
                                     "scripts fail until the outermost script call returns";

std::vector<CCLuaStack::RegistrationHook>& registrationHooks()
{
    static std::vector<CCLuaStack::RegistrationHook> hooks;
    return hooks;
}

// The value on top of the stack as an object for a results array, null when it holds none (a
// record is no object). Boxed values belong to the array alone: a caller that asks once per
// table cell leaves nothing behind in the frame's pool. An engine object goes to the engine.
RetainedRef<CCObject> topResult(lua_State* L)
{
    switch (lua_type(L, -1)) {
    case LUA_TBOOLEAN:
        return RetainedRef<CCObject>::adopt(new CCBool(lua_toboolean(L, -1) != 0));
    case LUA_TNUMBER:
        return RetainedRef<CCObject>::adopt(new CCDouble(lua_tonumber(L, -1)));
    case LUA_TSTRING:
        return RetainedRef<CCObject>::adopt(new CCString(lua_tostring(L, -1)));
    case LUA_TUSERDATA: {
        tolua_Error err;
        if (!script::isUsertype(L, -1, "CCObject", 0, &err))
            return {};
        return RetainedRef<CCObject>(script::handed(static_cast<CCObject*>(tolua_tousertype(L, -1, nullptr))));
    }
    default:
        return {};
    }
}

} // namespace

CCLuaStack* CCLuaStack::create()
{
    CCLuaStack* stack = new CCLuaStack();
    stack->init();
    stack->autorelease();
    return stack;
}

// The state lives as long as the process: objects destroyed after the stack may still
// report their bindings to it.
CCLuaStack::~CCLuaStack() = default;

bool CCLuaStack::init()
{
    m_state = luaL_newstate();
    luaL_openlibs(m_state);
    // Finalizers report through the error handler, from the first registration on.
    luaL_loadbufferx(m_state, kErrorHandlerChunk, sizeof kErrorHandlerChunk - 1, "error handler", kTextChunksOnly);
    lua_pushlightuserdata(m_state, this);
    lua_pushcclosure(m_state, noteError, 1);
    lua_pushlightuserdata(m_state, &m_errorLog);
    lua_pushcclosure(m_state, script::guarded<logUnhandledError>, 1);
    lua_getglobal(m_state, "type");
    lua_call(m_state, 3, 1);
    m_errorHandlerRef = luaL_ref(m_state, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(m_state, this);
    lua_pushcclosure(m_state, runFinalizer, 1);
    script::guardFinalizers(m_state);
    guardNestingLibraryCalls(m_state);
    restrictLoadersToText(m_state);
    registerEngineLuaModule(m_state);
    toluafix_open_maps(m_state);
    openLuaObjcBridgeModule(m_state);
    luaL_register(m_state, "_G", kGlobalOverrides);
    lua_pop(m_state, 1);
    insertPackageLoader(scriptFileLoader);
    for (RegistrationHook hook : registrationHooks())
        hook(m_state);
    // Under an address-space limit a script that fills memory gets "not enough memory" while
    // the client keeps room of its own; without a limit the allocator stays as it is.
    const size_t budget = luaMemoryBudgetFor(luaHeapBytes(m_state));
    if (budget != SIZE_MAX)
        luaSetMemoryBudget(m_state, budget);
    return true;
}

void CCLuaStack::addRegistrationHook(RegistrationHook hook)
{
    std::vector<RegistrationHook>& hooks = registrationHooks();
    if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

void CCLuaStack::addPackagePath(const char* directory)
{
    lua_getglobal(m_state, "package");
    lua_getfield(m_state, -1, "path");
    const char* current = lua_tostring(m_state, -1);
    std::string path = current ? current : "";
    path += ";";
    path += directory ? directory : "";
    path += "/?.lua";
    lua_pop(m_state, 1);
    lua_pushstring(m_state, path.c_str());
    lua_setfield(m_state, -2, "path");
    lua_pop(m_state, 1);
}

void CCLuaStack::insertPackageLoader(lua_CFunction loader)
{
    if (loader == nullptr)
        return;
    lua_getglobal(m_state, "package");
    lua_getfield(m_state, -1, "loaders");
    if (!lua_istable(m_state, -1)) {
        lua_pop(m_state, 2);
        return;
    }
    for (int i = static_cast<int>(lua_objlen(m_state, -1)); i >= 2; --i) {
        lua_rawgeti(m_state, -1, i);
        lua_rawseti(m_state, -2, i + 1);
    }
    lua_pushcfunction(m_state, loader);
    lua_rawseti(m_state, -2, 2);
    lua_setfield(m_state, -2, "loaders");
    lua_pop(m_state, 1);
}

int CCLuaStack::dropObjectBinding(CCObject* object, ccDropCause cause)
{
    return object ? toluafix_drop_object(m_state, object->m_nScriptID, static_cast<int>(cause)) : -1;
}

void CCLuaStack::releaseHandler(int handler)
{
    toluafix_drop_function(m_state, handler);
}

int CCLuaStack::copyHandler(int handler)
{
    toluafix_push_function(m_state, handler);
    if (!lua_isfunction(m_state, -1))
        return -1;
    return toluafix_store_function(m_state, lua_gettop(m_state), 0);
}

int CCLuaStack::runString(const char* code)
{
    const char* text = code ? code : "";
    luaL_loadbufferx(m_state, text, std::strlen(text), text, kTextChunksOnly);
    return callFunction(0);
}

int CCLuaStack::runScriptFile(const char* filename)
{
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(filename ? filename : "");
    if (luaL_loadfilex(m_state, fullPath.c_str(), kTextChunksOnly) != 0 || protectedCall(0, LUA_MULTRET, 0) != 0) {
        lua_pop(m_state, 1);
        return 1;
    }
    return 0;
}

int CCLuaStack::callGlobalFunction(const char* name)
{
    lua_getglobal(m_state, name ? name : "");
    if (!lua_isfunction(m_state, -1)) {
        lua_pop(m_state, 1);
        return 0;
    }
    return callFunction(0);
}

void CCLuaStack::clearStack()
{
    lua_settop(m_state, 0);
}

void CCLuaStack::pushIntArg(int value)
{
    lua_pushinteger(m_state, value);
}

void CCLuaStack::pushFloatArg(float value)
{
    lua_pushnumber(m_state, value);
}

void CCLuaStack::pushBoolArg(bool value)
{
    lua_pushboolean(m_state, value);
}

void CCLuaStack::pushStringArg(const char* text)
{
    lua_pushstring(m_state, text);
}

void CCLuaStack::pushStringArg(const char* text, size_t length)
{
    lua_pushlstring(m_state, text, length);
}

void CCLuaStack::pushNilArg()
{
    lua_pushnil(m_state);
}

void CCLuaStack::pushObjectArg(CCObject* object, const char* typeName)
{
    if (object == nullptr) {
        lua_pushnil(m_state);
        return;
    }
    object->shareWithEngine(); // the engine had it to hand
    toluafix_push_object(m_state, static_cast<int>(object->m_uID), &object->m_nScriptID, object, typeName);
}

void CCLuaStack::pushValueArg(const ScriptValue& value)
{
    switch (value.kind) {
    case ScriptValue::kInt:
        pushIntArg(value.intValue);
        break;
    case ScriptValue::kFloat:
        pushFloatArg(value.floatValue);
        break;
    case ScriptValue::kBool:
        pushBoolArg(value.boolValue);
        break;
    case ScriptValue::kString:
        pushStringArg(value.stringValue);
        break;
    case ScriptValue::kDict:
        if (value.dictValue)
            pushValueDictArg(*value.dictValue);
        else
            pushNilArg();
        break;
    case ScriptValue::kArray:
        if (value.arrayValue)
            pushValueArrayArg(*value.arrayValue);
        else
            pushNilArg();
        break;
    case ScriptValue::kObject:
        pushObjectArg(value.objectValue, value.objectTypeName);
        break;
    default:
        break;
    }
}

void CCLuaStack::pushValueDictArg(const ScriptValueDict& dict)
{
    lua_newtable(m_state);
    for (const auto& entry : dict) {
        const int top = lua_gettop(m_state);
        lua_pushstring(m_state, entry.first.c_str());
        pushValueArg(entry.second);
        if (lua_gettop(m_state) == top + 2) {
            lua_rawset(m_state, -3);
        } else {
            lua_settop(m_state, top); // a value of unknown kind pushed nothing
        }
    }
}

void CCLuaStack::pushValueArrayArg(const ScriptValueArray& array)
{
    lua_newtable(m_state);
    int index = 1;
    for (const ScriptValue& value : array) {
        const int top = lua_gettop(m_state);
        pushValueArg(value);
        if (lua_gettop(m_state) == top + 1)
            lua_rawseti(m_state, -2, index++);
    }
}

int CCLuaStack::pushHandlerFunction(int handler)
{
    toluafix_push_function(m_state, handler);
    if (lua_isfunction(m_state, -1))
        return 1;
    lua_pop(m_state, 1);
    return 0;
}

void CCLuaStack::insertErrorHandler(int functionIndex)
{
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_errorHandlerRef);
    lua_insert(m_state, functionIndex);
}

int CCLuaStack::noteError(lua_State* L)
{
    if (isStackOverflow(L, 1))
        static_cast<CCLuaStack*>(lua_touserdata(L, lua_upvalueindex(1)))->m_overflowed = true;
    return 0;
}

int CCLuaStack::protectedCall(int argCount, int resultCount, int handlerIndex)
{
    if (m_overflowed) {
        // Said every time, counted like script errors: a script that caught the overflow and
        // runs on would otherwise find its observers and handlers dead without a word.
        m_errorLog.add(kRefusedAfterOverflow, kRefusedAfterOverflow);
        lua_pop(m_state, argCount + 1);
        lua_pushnil(m_state);
        return LUA_ERRERR;
    }
    LuaCallNesting level;
    if (level.tooDeep()) {
        lua_pushcfunction(m_state, LuaCallNesting::raiseTooDeep);
        lua_replace(m_state, -(argCount + 2));
    }
    return countedCall(m_state, argCount, resultCount, handlerIndex);
}

int CCLuaStack::countedCall(lua_State* L, int argCount, int resultCount, int handlerIndex)
{
    ++m_callDepth;
    int status;
    {
        const ccScriptCodeScope scripts;
        status = lua_pcall(L, argCount, resultCount, handlerIndex);
    }
    --m_callDepth;
    if (status == LUA_ERRERR || (status != 0 && isStackOverflow(L, -1)))
        m_overflowed = true;
    if (m_callDepth == 0)
        m_overflowed = false;
    return status;
}

int CCLuaStack::runFinalizer(lua_State* L)
{
    auto* stack = static_cast<CCLuaStack*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_settop(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, stack->m_errorHandlerRef);
    lua_insert(L, 1);
    // Neither refused after an overflow nor bounded: a finalizer that does not run is lost, and
    // what it calls into scripts meets the bound at its own level.
    const LuaCallNesting level;
    stack->countedCall(L, 1, 0, 1);
    return 0;
}

int CCLuaStack::callFunction(int argCount)
{
    const int functionIndex = lua_gettop(m_state) - argCount;
    if (functionIndex < 1 || !lua_isfunction(m_state, functionIndex)) {
        lua_settop(m_state, functionIndex > 0 ? functionIndex - 1 : 0);
        return 0;
    }
    insertErrorHandler(functionIndex);

    const int error = protectedCall(argCount, 1, functionIndex);
    // What a script that ran out of its budget held is garbage now: collected before the
    // next script needs the room.
    if (m_callDepth == 0)
        luaCollectIfRefused(m_state);

    // The handler goes with the error or the result.
    const int result = error ? 0 : resultAsInt(m_state, -1);
    lua_pop(m_state, 2);
    return result;
}

int CCLuaStack::callHandler(int handler, int argCount)
{
    int result = 0;
    if (pushHandlerFunction(handler)) {
        if (argCount > 0)
            lua_insert(m_state, -(argCount + 1));
        result = callFunction(argCount);
    }
    lua_settop(m_state, 0);
    return result;
}

int CCLuaStack::callHandlerForArray(int handler, int argCount, int resultCount, CCArray* results)
{
    if (results == nullptr)
        return 0;
    if (!pushHandlerFunction(handler)) {
        lua_settop(m_state, 0);
        return 1;
    }
    if (argCount > 0)
        lua_insert(m_state, -(argCount + 1));
    const int functionIndex = lua_gettop(m_state) - argCount;
    insertErrorHandler(functionIndex);

    if (protectedCall(argCount, resultCount, functionIndex) != 0) {
        lua_settop(m_state, 0);
        return 0;
    }
    for (int i = 0; i < resultCount; ++i) {
        if (const RetainedRef<CCObject> value = topResult(m_state))
            results->addObject(value);
        lua_pop(m_state, 1);
    }
    lua_settop(m_state, 0);
    return 1;
}

bool CCLuaStack::reportAssert(const char* message)
{
    if (m_callDepth == 0)
        return false;
    script::raiseText("ASSERT FAILED ON LUA EXECUTE: %s", message ? message : "unknown");
}

} // namespace engine
