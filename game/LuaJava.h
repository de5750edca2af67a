// LuaJava: the scripts' bridge to the other mobile platform's classes. This platform has
// none, so every call answers a fixed value and reaches no platform code.
#pragma once

#include <string>

namespace engine {
class CCArray;
}

class LuaJava
{
  public:
    static bool CallStaticBooleanMethod_NoParameter(const char* className, const char* method);
    static int CallStaticIntMethod_NoParameter(const char* className, const char* method);
    static std::string CallStaticStringMethod_NoParameter(const char* className, const char* method);
    static void CallStaticVoidMethod_NoParameter(const char* className, const char* method);
    static bool CallStaticBooleanMethod(const char* className, const char* method, engine::CCArray* parameters);
    static int CallStaticIntMethod(const char* className, const char* method, engine::CCArray* parameters);
    static std::string CallStaticStringMethod(const char* className, const char* method, engine::CCArray* parameters);
    static void CallStaticVoidMethod(const char* className, const char* method, engine::CCArray* parameters);
    // The handler stays stored by the bindings and is never called.
    static void RegisterListener(const char* className, const char* method, int handler);
};
