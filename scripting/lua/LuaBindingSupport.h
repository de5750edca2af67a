// What the generated wrappers (and hand-written ones) share: the class check, the saturating
// number conversions, typed pushes of engine objects and views, destruction of collected
// values, the guard that turns failures into Lua errors at one place, and the registrar that
// installs (and can record) every registration.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/base/CCObject.h"
#include "scripting/lua/LuaObjectOwnership.h"
#include "scripting/lua/tolua_fix.h"
#include "tolua++.h"

// A Lua function handed to the engine arrives as its handler id.
typedef int LUA_FUNCTION;

namespace engine {
class CCEvent;
namespace script {

// tolua_isusertype's answer (and, on a no, its error record), remembering every yes per
// (metatable, type) in a small per-state cache: a class check of a warm pair costs a
// metatable fetch and a probe instead of tolua's registry and inheritance look-ups. Values
// that are not full userdata with a metatable always go to tolua. Unlike tolua's check it
// takes relative indexes and never leaves values behind on the stack.
int isUsertype(lua_State* L, int index, const char* type, int def, tolua_Error* err);
// The same for a type name that lives as long as the program (a string literal, as in the
// generated wrappers): a remembered yes is matched by the name's address alone.
int isUsertypeLiteral(lua_State* L, int index, const char* type, int def, tolua_Error* err);

// The pointer slot of the userdata at `index` when it is large enough to be a binding's box,
// else null: scripts can pass any userdata, and one smaller than a pointer has no slot.
void** boxSlot(lua_State* L, int index);

// Whether the value at `index` is a binding's userdata whose object is gone (destroyed, or
// deleted by the script): the wrappers read it as null, as they read nil.
bool isDestroyedObject(lua_State* L, int index);

// Whether the userdata at `index` still holds its value (a view of a destroyed owner holds
// none); on a no it fills the error record as a failed argument check. Other values pass:
// the type check before it decides about them.
int isLiveValue(lua_State* L, int index, tolua_Error* err);
// Whether a mismatch record is isLiveValue's refusal: "'a live value' expected".
bool refusesDeadValue(const tolua_Error& record);

// The receiver at index 1 of a field accessor when it is of `type` (a literal, the class
// as "const T"), else null, which the accessor reports as an invalid self.
void* fieldSelf(lua_State* L, const char* type);

// Narrows a Lua number the way every wrapper does: floats round to nearest; signed integers
// and enumerations truncate toward zero and saturate at the 32-bit limits; unsigned
// integers saturate to 0..4294967295; bytes keep the low 8 bits of the signed 32-bit value.
// NaN gives 0 for every integer kind.
int32_t toInt32(double value);
uint32_t toUInt32(double value);
inline float toFloat(double value)
{
    // Values at or beyond the largest float plus half a unit round to infinity; converting
    // them with a cast would be undefined.
    const double limit = 0x1.ffffffp127;
    if (value >= limit)
        return std::numeric_limits<float>::infinity();
    if (value <= -limit)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

template <class T> T narrowNumber(double value)
{
    if constexpr (std::is_enum_v<T>) {
        return static_cast<T>(toInt32(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        if constexpr (std::is_same_v<T, float>)
            return toFloat(value);
        return static_cast<T>(value);
    } else if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char> ||
                         std::is_same_v<T, char>) {
        return static_cast<T>(static_cast<uint32_t>(toInt32(value)) & 0xFFu);
    } else if constexpr (std::is_unsigned_v<T>) {
        const uint32_t wide = toUInt32(value);
        return wide > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : static_cast<T>(wide);
    } else {
        static_assert(std::is_integral_v<T>, "number parameter of an unsupported type");
        const int32_t wide = toInt32(value);
        if (wide > std::numeric_limits<T>::max())
            return std::numeric_limits<T>::max();
        if (wide < std::numeric_limits<T>::min())
            return std::numeric_limits<T>::min();
        return static_cast<T>(wide);
    }
}

// Number arguments are read with one call into the runtime when they are numbers (or text
// that reads as one); anything else takes tolua's conversion.
template <class T> T toNumber(lua_State* L, int index, double def)
{
    int isNumber = 0;
    const double value = lua_tonumberx(L, index, &isNumber);
    return narrowNumber<T>(isNumber ? value : tolua_tonumber(L, index, def));
}

// The receiver of a method whose checks passed: a full userdata holds the object's address.
inline void* toSelf(lua_State* L)
{
    if (lua_type(L, 1) != LUA_TUSERDATA)
        return tolua_tousertype(L, 1, nullptr);
    void* const* box = static_cast<void* const*>(lua_touserdata(L, 1));
    return *box;
}

// The wrappers' checks of plain arguments: the common answer with one call into the runtime,
// every other case (and its error record) from tolua's own check.
inline int isNumberArg(lua_State* L, int index, int def, tolua_Error* err)
{
    return lua_type(L, index) == LUA_TNUMBER || tolua_isnumber(L, index, def, err);
}
inline int isNoObjArg(lua_State* L, int index, tolua_Error* err)
{
    return lua_gettop(L) < index || tolua_isnoobj(L, index, err);
}

// Pushes an engine object through the object reference map (nil for null).
void pushObject(lua_State* L, CCObject* object, void* address, const char* type);

// Pushes a result pointer under `type`: engine objects through the object reference map,
// everything else with tolua++'s plain push.
template <class T> void pushResult(lua_State* L, T* value, const char* type)
{
    using Plain = std::remove_cv_t<T>;
    Plain* pointer = const_cast<Plain*>(value);
    if constexpr (std::is_base_of_v<CCObject, Plain>) {
        pushObject(L, pointer, static_cast<void*>(pointer), type);
    } else {
        tolua_pushusertype(L, static_cast<void*>(pointer), type);
    }
}

// Pushes what a constructor or factory (new, create...) just made, as pushResult does. An
// engine object that scripts meet for the first time is the scripts' own until engine code is
// handed it (CCObject::isScriptsOwn); one they met before may be shared already.
void pushMadeObject(lua_State* L, CCObject* object, void* address, const char* type);

template <class T> void pushMade(lua_State* L, T* value, const char* type)
{
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<CCObject, Plain>) {
        Plain* object = const_cast<Plain*>(value);
        pushMadeObject(L, object, static_cast<void*>(object), type);
    } else {
        pushResult(L, value, type);
    }
}

// Whether a type the wrappers read is an engine object. The event of the touch calls is a type
// never defined (always null); the others are complete where a wrapper reads them.
template <class T> struct IsEngineObject : std::is_base_of<CCObject, T>
{
};
template <> struct IsEngineObject<CCEvent> : std::false_type
{
};

// A value a wrapper has read off the stack to hand to the engine (a receiver, an argument): an
// engine object is the scripts' own no longer (CCObject::shareWithEngine). Other values pass.
template <class T> T* handed(T* value)
{
    if constexpr (IsEngineObject<std::remove_cv_t<T>>::value) {
        if (value != nullptr)
            const_cast<std::remove_cv_t<T>*>(value)->shareWithEngine();
    }
    return value;
}

// Pushes a view of storage inside an owner (a record field, a record returned by reference).
// An engine owner disarms the view when it is destroyed; a Lua-held owner (a record) is kept
// alive by the view, so a view never outlives what it points into.
void pushViewOfObject(lua_State* L, void* field, const char* type, CCObject* owner);
void pushViewOfValue(lua_State* L, void* field, const char* type, int ownerIndex);

template <class Owner> void pushView(lua_State* L, const void* field, const char* type, Owner* owner, int ownerIndex)
{
    using Plain = std::remove_cv_t<Owner>;
    if constexpr (std::is_base_of_v<CCObject, Plain>) {
        pushViewOfObject(L, const_cast<void*>(field), type, const_cast<Plain*>(owner));
    } else {
        pushViewOfValue(L, const_cast<void*>(field), type, ownerIndex);
    }
}

// Ends a value that Lua collected or a script deleted: engine objects give back one
// reference (others may still hold theirs) as script code does, whatever engine call the
// collector interrupted; records and plain classes are deleted.
template <class T> void destroyValue(T* value)
{
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<CCObject, Plain>) {
        if (value) {
            const ccScriptCodeScope scripts;
            const_cast<Plain*>(value)->release();
        }
    } else {
        delete value;
    }
}

// A failure inside a guarded call: carries what tolua_error needs (or a formatted text) up
// to the guard, unwinding the wrapper's C++ objects on the way.
struct ScriptRaise
{
    const char* message = nullptr; // a static text for tolua_error, or null to use `text`
    bool hasRecord = false;
    tolua_Error record{};
    const char* forms = nullptr; // an overloaded function's forms ("f takes (a) or (b)"), or null
    bool receiver = true;        // argument #1 is the object (or class) called on, not an argument
    char text[1024] = {0};
};

// Values a module returns by copy under a type name with no class table (a plain number type,
// an enumeration, a record it never binds) would be freed with free(); this gives the type's
// metatable the collector that deletes the copy as what it is.
template <class T> void setCopyCollector(lua_State* L, const char* type)
{
    luaL_getmetatable(L, type);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, ".collector");
        lua_pushcfunction(L, [](lua_State* state) -> int {
            delete static_cast<T*>(tolua_tousertype(state, 1, nullptr));
            return 0;
        });
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// Raises a wrapper failure (tolua_error's message forms). Only valid inside a guarded call.
// A null-receiver message ("invalid 'self' ..." without a record) gains why the receiver at
// index 1 is null: nil was given, or the object was destroyed. An argument mismatch at #1
// with nothing there gains that the object is missing, which a '.' written for ':' causes:
// "argument #1 is '[no object]'; 'CCNode' expected: the object is missing (was '.' used
// where ':' calls a method?)".
[[noreturn]] void raiseError(lua_State* L, const char* message, tolua_Error* record);
// Whether a raised text is a null-receiver message ("invalid 'self' ...").
bool isNullSelfMessage(const char* message);
// The same for a global function, whose argument #1 is its first argument: nothing there is
// a missing argument, not a missing object.
[[noreturn]] void raiseFunctionError(lua_State* L, const char* message, tolua_Error* record);

// Overloaded functions: the generated wrapper of each form hands arguments it refuses to the
// next form, and the last one tried raises. Each form that hands over notes its mismatch
// (`first`: the form a call starts at); the last one raises, of the noted mismatches and its
// own, a dead value ("'a live value' expected") before any other, else the one at the furthest
// argument (on a tie its own), with the function's forms after it: "argument #3 is 'string';
// '[no object]' expected; setPosition takes (number, number) or (CCPoint)". A mismatch of the
// receiver (#1 of a method, `receiver`) lists no forms, nor does a dead value. How the
// mismatch is worded: LuaMismatchWording.h. `forms` is a literal.
void noteFormMismatch(lua_State* L, const tolua_Error* record, const char* forms, bool first);
[[noreturn]] void raiseFormsMismatch(lua_State* L, const char* message, tolua_Error* record, const char* forms,
                                     bool receiver = true);
// Raises a plain Lua error with a formatted text. Only valid inside a guarded call.
[[noreturn]] void raiseText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What a guarded call runs: its wrapper and, for a generated method, its forms' checks on their
// own (`pass`: whether the values on the stack pass all the checks of one form, running
// nothing else and raising nothing) with the most values a form takes, the object (or class)
// included, for the wording of its mismatches (LuaMismatchWording.h). Hand-written wrappers
// have no `pass`.
struct GuardedCall
{
    lua_CFunction body;
    bool (*pass)(lua_State* L);
    int mostValues;
};

// Runs the call's wrapper and converts what it raised or threw into a Lua error after its
// frame is gone.
int callGuarded(lua_State* L, const GuardedCall& call);
// The Lua thread (the state's own or a coroutine) whose script made the innermost guarded call
// running on this thread, the binding call being served; null outside one.
lua_State* callingThread();

template <lua_CFunction Body, bool (*Pass)(lua_State*) = nullptr, int MostValues = 0> int guarded(lua_State* L)
{
    // One object for all: the guard keeps one pointer across the call, as it did the wrapper's
    // alone, so a call that succeeds pays nothing for the checks.
    static constexpr GuardedCall call{Body, Pass, MostValues};
    return callGuarded(L, call);
}

// Registration, forwarded to tolua++. When the registry holds a table under
// kRegistrationLogKey, every call also appends one line to it: "usertype NAME",
// "class NAME BASE COLLECTOR(0/1)", "begin NAME", "end", "function NAME",
// "variable NAME", "array NAME", "constant NAME".
extern const char kRegistrationLogKey[];
void regUsertype(lua_State* L, const char* type);
// A type the wrappers copy (a record returned or taken by value): registered as regUsertype
// does, and its const name ("const ccColor3B", what a getter returning a const value hands
// out) passes wherever the plain name is asked for, as a const value initialises a copy in
// C++. Class types keep tolua's rule: a const object does not pass for a plain one.
void regValueType(lua_State* L, const char* type);
void regClass(lua_State* L, const char* lname, const char* type, const char* base, lua_CFunction collector);
void regBeginModule(lua_State* L, const char* name);
void regEndModule(lua_State* L);
void regFunction(lua_State* L, const char* name, lua_CFunction function);
void regVariable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);
void regArray(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);
void regConstant(lua_State* L, const char* name, lua_Number value);

} // namespace script
} // namespace engine
