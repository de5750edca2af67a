// LuaJava's fixed answers.
#include "game/LuaJava.h"

// Each call ignores its class and method names, and the array where one is given, and answers
// false, 0, an empty string or nothing.
bool LuaJava::CallStaticBooleanMethod_NoParameter(const char*, const char*)
{
    return false;
}

int LuaJava::CallStaticIntMethod_NoParameter(const char*, const char*)
{
    return 0;
}

std::string LuaJava::CallStaticStringMethod_NoParameter(const char*, const char*)
{
    return "";
}

void LuaJava::CallStaticVoidMethod_NoParameter(const char*, const char*) {}

bool LuaJava::CallStaticBooleanMethod(const char*, const char*, engine::CCArray*)
{
    return false;
}

int LuaJava::CallStaticIntMethod(const char*, const char*, engine::CCArray*)
{
    return 0;
}

std::string LuaJava::CallStaticStringMethod(const char*, const char*, engine::CCArray*)
{
    return "";
}

void LuaJava::CallStaticVoidMethod(const char*, const char*, engine::CCArray*) {}

// Nothing is registered, so no platform event ever calls the handler.
void LuaJava::RegisterListener(const char*, const char*, int) {}
