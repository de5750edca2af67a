// Platform values: constructors, conversions and descriptions.
#include "host/PlatformValue.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace host {

// The base object responds to no selector and performs each one as nil.
bool PlatformObject::respondsToSelector(const std::string&) const
{
    return false;
}

PlatformValue PlatformObject::perform(const std::string&, const PlatformValues&)
{
    return {};
}

std::string PlatformObject::description() const
{
    return "<object>";
}

namespace {

// Every number is stored as a double, tagged with the type code it was made with.
PlatformValue makeNumber(char type, double value)
{
    PlatformValue v;
    v.kind = PlatformValue::Kind::Number;
    v.numberType = type;
    v.number = value;
    return v;
}

// 'c' and 'i' print through intValue, so true prints "1". Other codes use %g, so 2.0 prints "2"
// and 1e20 prints "1e+20".
std::string numberText(const PlatformValue& v)
{
    if (v.numberType == 'c' || v.numberType == 'i')
        return std::to_string(v.intValue());
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v.number);
    return buffer;
}

} // namespace

PlatformValue PlatformValue::boolean(bool value)
{
    return makeNumber('c', value ? 1 : 0);
}

PlatformValue PlatformValue::integer(int value)
{
    return makeNumber('i', value);
}

PlatformValue PlatformValue::floating(float value)
{
    return makeNumber('f', value);
}

PlatformValue PlatformValue::doubleNumber(double value)
{
    return makeNumber('d', value);
}

PlatformValue PlatformValue::string(std::string value)
{
    PlatformValue v;
    v.kind = Kind::String;
    v.text = std::move(value);
    return v;
}

PlatformValue PlatformValue::array(PlatformValues values)
{
    PlatformValue v;
    v.kind = Kind::Array;
    v.items = std::move(values);
    return v;
}

PlatformValue PlatformValue::dictionary()
{
    PlatformValue v;
    v.kind = Kind::Dictionary;
    return v;
}

// An empty function gives nil, not a Block, so a Block value always holds a callable.
PlatformValue PlatformValue::blockValue(PlatformBlock value)
{
    PlatformValue v;
    if (value) {
        v.kind = Kind::Block;
        v.block = std::move(value);
    }
    return v;
}

// A null pointer gives nil, which lets description call object-> without a check.
PlatformValue PlatformValue::objectValue(std::shared_ptr<PlatformObject> value)
{
    PlatformValue v;
    if (value) {
        v.kind = Kind::Object;
        v.object = std::move(value);
    }
    return v;
}

// NaN and non-numbers give 0. Out-of-range values clamp, so 3e9 gives INT_MAX and -3e9 gives
// INT_MIN. Anything else truncates toward zero, so -2.7 gives -2.
int PlatformValue::intValue() const
{
    if (kind != Kind::Number || std::isnan(number))
        return 0;
    if (number >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (number <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

// NaN compares unequal to 0, so a NaN number reads as true.
bool PlatformValue::boolValue() const
{
    return kind == Kind::Number && number != 0;
}

// This is a linear search by key. A missing key returns a shared static nil that lives for the
// whole program.
const PlatformValue& PlatformValue::valueForKey(const std::string& key) const
{
    static const PlatformValue nil;
    if (kind == Kind::Dictionary) {
        for (const auto& entry : entries) {
            if (entry.first == key)
                return entry.second;
        }
    }
    return nil;
}

// An existing key is replaced in place, keeping its position. kind is not changed, and valueForKey
// and description ignore entries unless kind is Dictionary.
void PlatformValue::setValueForKey(const std::string& key, PlatformValue value)
{
    for (auto& entry : entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries.emplace_back(key, std::move(value));
}

// Arrays print as "(1, 2)" and dictionaries as "{a = 1; b = x; }", with "; " after every entry.
// Strings print without quotes.
std::string PlatformValue::description() const
{
    switch (kind) {
    case Kind::Nil:
        return "(null)";
    case Kind::Number:
        return numberText(*this);
    case Kind::String:
        return text;
    case Kind::Array: {
        std::string out = "(";
        for (size_t i = 0; i < items.size(); ++i)
            out += (i ? ", " : "") + items[i].description();
        return out + ")";
    }
    case Kind::Dictionary: {
        std::string out = "{";
        for (const auto& entry : entries)
            out += entry.first + " = " + entry.second.description() + "; ";
        return out + "}";
    }
    case Kind::Block:
        return "<block>";
    case Kind::Object:
        return object->description();
    }
    // This is reached only for a kind value outside the enumerators.
    return "";
}

} // namespace host
