// CCLuaStack: owner of the process' one Lua state and the only door through which native
// code runs scripts: it prepares the state, extends the module search, runs chunks and
// files, pushes arguments, calls Lua functions held under handler ids and reads their
// results back, and turns an engine assertion inside a script call into a Lua error.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/CCObject.h"
#include "scripting/lua/ScriptErrorLog.h"
#include "tolua++.h"

namespace engine {

class CCArray;
struct ScriptValue;

// A dictionary (ordered by key) and an array of tagged values, pushed as Lua tables.
typedef std::map<std::string, ScriptValue> ScriptValueDict;
typedef std::vector<ScriptValue> ScriptValueArray;

// A tagged value for pushValueArg.
struct ScriptValue
{
    enum Kind { kInt = 0, kFloat = 1, kBool = 2, kString = 3, kDict = 4, kArray = 5, kObject = 6 };

    union {
        int intValue;
        float floatValue;
        bool boolValue;
        const char* stringValue;
        const ScriptValueDict* dictValue;
        const ScriptValueArray* arrayValue;
        CCObject* objectValue;
    };
    int kind = kInt;
    const char* objectTypeName = nullptr; // Lua type name of objectValue (kind 6 only)

    ScriptValue() : intValue(0) {}
    static ScriptValue ofInt(int v)
    {
        ScriptValue s;
        s.kind = kInt;
        s.intValue = v;
        return s;
    }
    static ScriptValue ofFloat(float v)
    {
        ScriptValue s;
        s.kind = kFloat;
        s.floatValue = v;
        return s;
    }
    static ScriptValue ofBool(bool v)
    {
        ScriptValue s;
        s.kind = kBool;
        s.boolValue = v;
        return s;
    }
    static ScriptValue ofString(const char* v)
    {
        ScriptValue s;
        s.kind = kString;
        s.stringValue = v;
        return s;
    }
    static ScriptValue ofDict(const ScriptValueDict* v)
    {
        ScriptValue s;
        s.kind = kDict;
        s.dictValue = v;
        return s;
    }
    static ScriptValue ofArray(const ScriptValueArray* v)
    {
        ScriptValue s;
        s.kind = kArray;
        s.arrayValue = v;
        return s;
    }
    static ScriptValue ofObject(CCObject* v, const char* type)
    {
        ScriptValue s;
        s.kind = kObject;
        s.objectValue = v;
        s.objectTypeName = type;
        return s;
    }
};

class CCLuaStack : public CCObject
{
  public:
    // A new autoreleased stack with a prepared state.
    static CCLuaStack* create();
    ~CCLuaStack() override;

    // Opens the state, the standard libraries (every finalizer run through runFinalizer, see
    // LuaFinalizers.h), the engine's bindings, the reference maps, the silent "print" and the
    // module loader, then runs the registration hooks. Returns true.
    virtual bool init();

    // Registration that layers above the scripting core add to every new state (their hand-
    // written functions on top of the engine's bindings). A hook is kept once, in order.
    typedef void (*RegistrationHook)(lua_State* L);
    static void addRegistrationHook(RegistrationHook hook);

    lua_State* luaState() const { return m_state; }
    int callDepth() const { return m_callDepth; }

    // Appends "<directory>/?.lua" to package.path.
    virtual void addPackagePath(const char* directory);
    // Puts `loader` at index 2 of package.loaders (after the preload searcher).
    virtual void insertPackageLoader(lua_CFunction loader);

    // Makes the object's userdata refer to nothing, noting `cause` for the error a later use gets.
    virtual int dropObjectBinding(CCObject* object, ccDropCause cause);
    virtual void releaseHandler(int handler);
    // A new id for the function under `handler`, or -1; the function stays on the stack.
    virtual int copyHandler(int handler);

    // Compile errors are dropped; run-time errors are reported as callFunction reports them.
    // The handler's result as callFunction converts it.
    virtual int runString(const char* code);
    // 0 success, 1 failure (missing file, compile or run-time error; nothing reported).
    virtual int runScriptFile(const char* filename);
    virtual int callGlobalFunction(const char* name);

    virtual void clearStack();
    virtual void pushIntArg(int value);
    virtual void pushFloatArg(float value);
    virtual void pushBoolArg(bool value);
    virtual void pushStringArg(const char* text);
    virtual void pushStringArg(const char* text, size_t length);
    virtual void pushNilArg();
    virtual void pushObjectArg(CCObject* object, const char* typeName);
    virtual void pushValueArg(const ScriptValue& value);
    virtual void pushValueDictArg(const ScriptValueDict& dict);
    virtual void pushValueArrayArg(const ScriptValueArray& array);
    // Pushes the function under `handler` and returns 1, or pushes nothing and returns 0.
    virtual int pushHandlerFunction(int handler);

    // Calls the function below its `argCount` arguments; the result as an int (numbers
    // truncated, booleans 1/0, anything else 0), 0 on error. A run-time error goes to the
    // scripts' "__G__TRACKBACK__" when they define it, otherwise with its traceback to the
    // engine's error log (ScriptErrorLog). The same holds for every call below.
    virtual int callFunction(int argCount);
    // Calls the handler with the pushed arguments; the Lua stack is empty afterwards.
    virtual int callHandler(int handler, int argCount);
    // Calls the handler for `resultCount` results appended to `results` last result first
    // (booleans as CCBool, numbers as CCDouble, strings as CCString, userdata as their
    // object). 0 for a null array or an error, 1 otherwise.
    virtual int callHandlerForArray(int handler, int argCount, int resultCount, CCArray* results);

    // Outside any script call: false. Inside one: raises a Lua error
    // "ASSERT FAILED ON LUA EXECUTE: <message>" that ends the call in progress, which then
    // returns 0 to its caller. The raise unwinds native frames up to the wrapper that the
    // script called, so it must only happen below a bound function.
    virtual bool reportAssert(const char* message);

  protected:
    CCLuaStack() = default;

  private:
    // Puts the error handler of a call below the function at `functionIndex` (absolute). It
    // hands the error to the scripts' "__G__TRACKBACK__" when that is a function, otherwise to
    // the error log, and notes a stack overflow.
    void insertErrorHandler(int functionIndex);
    // lua_pcall of the function below its `argCount` arguments, counted in the call depth; one
    // nested past the thread's bound (LuaCallNesting) fails with "stack overflow". After
    // a stack overflow (the Lua stack or the C stack below it is spent) every call until the
    // outermost one returns fails at once, as if it had failed with a nil error value: scripts
    // that reach each other through the engine would otherwise start a new descent from every
    // level of the one that overflowed, which never ends. Each such refusal goes to the error
    // log, counted like the script errors there.
    int protectedCall(int argCount, int resultCount, int handlerIndex);
    // lua_pcall on the thread `L` counted in the call depth, as script code running; notes an
    // overflow.
    int countedCall(lua_State* L, int argCount, int resultCount, int handlerIndex);
    static int noteError(lua_State* L);
    // The state's finalizer runner (LuaFinalizers.h), upvalue 1 the stack: calls argument 1
    // with argument 2 on the thread the collector runs on, its error reported as a handler's.
    static int runFinalizer(lua_State* L);

    lua_State* m_state = nullptr;
    int m_callDepth = 0;
    bool m_overflowed = false; // a call overflowed the stack; reset when the depth is back to 0
    ScriptErrorLog m_errorLog;
    int m_errorHandlerRef = LUA_NOREF; // made once: calls run every frame
};

} // namespace engine
