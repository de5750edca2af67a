// The game's script-to-platform bridge. Scripts name a platform class and one of its class
// methods as text and pass an array of typed parameters (LuaOC, LuaParameter); the platform
// side receives them as OCParameter objects. OCLuaHelper goes the other way: platform code
// calls back a Lua function the scripts registered as a listener, by its handler id. Only
// classes registered with host::PlatformClasses can be reached. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/base/CCObject.h"
#include "host/PlatformValue.h"

namespace engine {
class CCArray;
}

// Parameter type codes shared by both records.
enum { kParameterInt = 1, kParameterString = 2, kParameterBool = 3 };

// The scripts' parameter record; only the field its type names carries meaning.
class LuaParameter : public engine::CCObject
{
  public:
    static LuaParameter* createInt(int value);
    static LuaParameter* createString(const char* value);
    static LuaParameter* createBool(bool value);

    int getType() const { return m_type; }
    int getIntValue() const { return m_intValue; }
    std::string getStringValue() const { return m_stringValue; }
    bool getBoolValue() const { return m_boolValue; }

  private:
    int m_type = 0;
    int m_intValue = 0;
    std::string m_stringValue;
    bool m_boolValue = false;
};

// The platform side's parameter record (a new one has type 0, 0, nil text and NO).
class OCParameter : public host::PlatformObject
{
  public:
    static std::shared_ptr<OCParameter> createInt(int value);
    static std::shared_ptr<OCParameter> createString(const std::string& value);
    static std::shared_ptr<OCParameter> createBool(bool value);

    int type = 0;
    int intValue = 0;
    host::PlatformValue strValue; // a string, or nil
    bool boolValue = false;

    std::string description() const override;
};

class LuaOC
{
  public:
    // Class methods taking one argument: the parameters as a platform array of OCParameter
    // (nil for a null array). A missing class or method, or a method declared with another
    // argument kind, is not called and the operation answers its default.
    static std::string LuaOCCallFunction_returnString(const char* className, const char* selector,
                                                      engine::CCArray* parameters);
    static bool LuaOCCallFunction_returnBool(const char* className, const char* selector, engine::CCArray* parameters);
    static int LuaOCCallFunction_returnInt(const char* className, const char* selector, engine::CCArray* parameters);
    static void LuaOCCallFunction_returnNull(const char* className, const char* selector, engine::CCArray* parameters);
    // Class methods without arguments.
    static std::string LuaOCCallFunctionNoParameter_returnString(const char* className, const char* selector);
    static bool LuaOCCallFunctionNoParameter_returnBool(const char* className, const char* selector);
    static int LuaOCCallFunctionNoParameter_returnInt(const char* className, const char* selector);
    static void LuaOCCallFunctionNoParameter_returnNull(const char* className, const char* selector);
    // Hands the class method a number holding the Lua handler id.
    static void RegisterListener(const char* className, const char* selector, int handler);
};

class OCLuaHelper
{
  public:
    // Calls the Lua function held under the handler id (a number; nil does nothing) with the
    // parameters of a platform array of OCParameter, in order; parameters of another type
    // push nothing.
    static void callLuaFun(const host::PlatformValue& handler, const host::PlatformValue& parameters);
    // Releases the handler: later calls with its id call nothing.
    static void clearFun(const host::PlatformValue& handler);
};
