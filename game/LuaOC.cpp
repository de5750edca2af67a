// The script-to-platform bridge: parameter records, calls by name and Lua call-backs.
#include "game/LuaOC.h"

#include <exception>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/runtime/CCScriptSupport.h"
#include "host/PlatformClasses.h"
#include "scripting/lua/CCLuaEngine.h"

using engine::CCArray;

namespace {

// Each create function starts from this record, which is autoreleased, so the caller does not own
// the pointer it gets back.
LuaParameter* newParameter()
{
    auto* parameter = new LuaParameter();
    parameter->autorelease();
    return parameter;
}

// A null array gives a default-constructed value, the nil the header promises. Items that are not
// LuaParameter are skipped, so [int 5, some other object, bool true] becomes a two-item array.
// Every field is copied whatever the type, so an int record also carries the bool and an empty
// string.
host::PlatformValue platformParameters(CCArray* parameters)
{
    if (!parameters)
        return {};
    host::PlatformValues items;
    items.reserve(parameters->count());
    for (unsigned i = 0; i < parameters->count(); ++i) {
        auto* record = dynamic_cast<LuaParameter*>(parameters->objectAtIndex(i));
        if (!record)
            continue;
        auto parameter = std::make_shared<OCParameter>();
        parameter->type = record->getType();
        parameter->intValue = record->getIntValue();
        parameter->boolValue = record->getBoolValue();
        // Here the text is always string-kind, even for int and bool records, unlike a new
        // OCParameter, whose text is nil.
        parameter->strValue = host::PlatformValue::string(record->getStringValue());
        items.push_back(host::PlatformValue::objectValue(parameter));
    }
    return host::PlatformValue::array(std::move(items));
}

// Calls a registered class method; false when it was not called. A method that throws is
// logged and counts as not called: nothing is thrown into the scripts.
bool perform(const char* className, const char* selector, const host::PlatformValues& arguments,
             host::PlatformValue* result)
{
    // A null name never reaches the registry; the caller's result stays untouched.
    if (!className || !selector)
        return false;
    try {
        // invoke reports whether the method was called and fills `result` itself.
        return host::PlatformClasses::invoke(className, selector, arguments, result);
    } catch (const std::exception& e) {
        engine::CCLogError("LuaOC: %s %s threw: %s", className, selector, e.what());
    } catch (...) {
        engine::CCLogError("LuaOC: %s %s threw", className, selector);
    }
    return false;
}

host::PlatformValue callWithParameters(const char* className, const char* selector, CCArray* parameters)
{
    host::PlatformValue result;
    // The whole parameter array goes as the single argument. The success flag is dropped: on
    // failure `result` keeps its constructed value, and the typed wrappers read their default
    // answer from it.
    perform(className, selector, {platformParameters(parameters)}, &result);
    return result;
}

host::PlatformValue callWithoutParameters(const char* className, const char* selector)
{
    host::PlatformValue result;
    perform(className, selector, {}, &result);
    return result;
}

std::string textOf(const host::PlatformValue& value)
{
    // Any non-string result, nil included, reads as an empty string.
    return value.kind == host::PlatformValue::Kind::String ? value.text : std::string();
}

engine::CCLuaStack* luaStack()
{
    return engine::CCLuaEngine::sharedLuaEngine()->luaStack();
}

} // namespace

LuaParameter* LuaParameter::createInt(int value)
{
    LuaParameter* parameter = newParameter();
    parameter->m_type = kParameterInt;
    parameter->m_intValue = value;
    return parameter;
}

LuaParameter* LuaParameter::createString(const char* value)
{
    LuaParameter* parameter = newParameter();
    parameter->m_type = kParameterString;
    parameter->m_stringValue = value ? value : "";
    return parameter;
}

LuaParameter* LuaParameter::createBool(bool value)
{
    LuaParameter* parameter = newParameter();
    parameter->m_type = kParameterBool;
    parameter->m_boolValue = value;
    return parameter;
}

std::shared_ptr<OCParameter> OCParameter::createInt(int value)
{
    auto parameter = std::make_shared<OCParameter>();
    parameter->type = kParameterInt;
    parameter->intValue = value;
    return parameter;
}

std::shared_ptr<OCParameter> OCParameter::createString(const std::string& value)
{
    auto parameter = std::make_shared<OCParameter>();
    parameter->type = kParameterString;
    parameter->strValue = host::PlatformValue::string(value);
    return parameter;
}

std::shared_ptr<OCParameter> OCParameter::createBool(bool value)
{
    auto parameter = std::make_shared<OCParameter>();
    parameter->type = kParameterBool;
    parameter->boolValue = value;
    return parameter;
}

std::string OCParameter::description() const
{
    return "<OCParameter type " + std::to_string(type) + ">";
}

std::string LuaOC::LuaOCCallFunction_returnString(const char* className, const char* selector, CCArray* parameters)
{
    return textOf(callWithParameters(className, selector, parameters));
}

bool LuaOC::LuaOCCallFunction_returnBool(const char* className, const char* selector, CCArray* parameters)
{
    // Any non-nil result counts as true here, a number 0 included. The no-parameter form reads
    // Number results through boolValue instead.
    return !callWithParameters(className, selector, parameters).isNil();
}

int LuaOC::LuaOCCallFunction_returnInt(const char* className, const char* selector, CCArray* parameters)
{
    return callWithParameters(className, selector, parameters).intValue();
}

void LuaOC::LuaOCCallFunction_returnNull(const char* className, const char* selector, CCArray* parameters)
{
    callWithParameters(className, selector, parameters);
}

std::string LuaOC::LuaOCCallFunctionNoParameter_returnString(const char* className, const char* selector)
{
    return textOf(callWithoutParameters(className, selector));
}

bool LuaOC::LuaOCCallFunctionNoParameter_returnBool(const char* className, const char* selector)
{
    const host::PlatformValue result = callWithoutParameters(className, selector);
    // Numbers go through boolValue; any other kind is true unless nil, so a returned string is
    // true.
    return result.kind == host::PlatformValue::Kind::Number ? result.boolValue() : !result.isNil();
}

int LuaOC::LuaOCCallFunctionNoParameter_returnInt(const char* className, const char* selector)
{
    return callWithoutParameters(className, selector).intValue();
}

void LuaOC::LuaOCCallFunctionNoParameter_returnNull(const char* className, const char* selector)
{
    callWithoutParameters(className, selector);
}

void LuaOC::RegisterListener(const char* className, const char* selector, int handler)
{
    // A null result pointer: the listener method's return value is not wanted.
    perform(className, selector, {host::PlatformValue::integer(handler)}, nullptr);
}

void OCLuaHelper::callLuaFun(const host::PlatformValue& handler, const host::PlatformValue& parameters)
{
    // Without a Lua stack, or without a handler, nothing is pushed or called.
    engine::CCLuaStack* stack = luaStack();
    if (handler.isNil() || !stack)
        return;
    // Counts only the pushed arguments, so callHandler receives exactly as many as were pushed.
    // Items that are not OCParameter, and types other than the three codes, add nothing.
    int pushed = 0;
    for (const host::PlatformValue& item : parameters.items) {
        auto* parameter = dynamic_cast<OCParameter*>(item.object.get());
        if (!parameter)
            continue;
        if (parameter->type == kParameterInt)
            stack->pushIntArg(parameter->intValue);
        else if (parameter->type == kParameterString)
            stack->pushStringArg(parameter->strValue.text.data(), parameter->strValue.text.size());
        else if (parameter->type == kParameterBool)
            stack->pushBoolArg(parameter->boolValue);
        else
            continue;
        ++pushed;
    }
    stack->callHandler(handler.intValue(), pushed);
    // Clears whatever the call left on the stack, so the next call starts from an empty stack.
    stack->clearStack();
}

void OCLuaHelper::clearFun(const host::PlatformValue& handler)
{
    // Released through the script engine rather than the Lua stack. If either the handler or the
    // engine is missing, nothing happens.
    engine::CCScriptEngineProtocol* scriptEngine = engine::CCScriptEngineHolder::sharedInstance()->getScriptEngine();
    if (!handler.isNil() && scriptEngine)
        scriptEngine->releaseHandler(handler.intValue());
}
