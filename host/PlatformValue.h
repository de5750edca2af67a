// Values that cross into the platform's classes and back: what a platform method takes and
// returns. A number keeps the type code it was made with ('c' a boolean, 'i' an int, 'f' a
// float, 'd' a double), as callers convert it by that code; dictionaries keep their keys in
// insertion order. Objects are instances of platform classes (parameter records, delegates);
// blocks are callbacks handed to a class that calls them later.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct PlatformValue;
using PlatformValues = std::vector<PlatformValue>;
using PlatformBlock = std::function<void(const PlatformValues&)>;

// An instance of a platform class. It answers the instance methods it responds to.
class PlatformObject
{
  public:
    virtual ~PlatformObject() = default;
    virtual bool respondsToSelector(const std::string& selector) const;
    virtual PlatformValue perform(const std::string& selector, const PlatformValues& arguments);
    virtual std::string description() const;
};

struct PlatformValue
{
    enum class Kind { Nil, Number, String, Array, Dictionary, Block, Object };

    Kind kind = Kind::Nil;
    char numberType = 0;
    double number = 0;
    std::string text;
    PlatformValues items;
    std::vector<std::pair<std::string, PlatformValue>> entries;
    PlatformBlock block;
    std::shared_ptr<PlatformObject> object;

    static PlatformValue boolean(bool value);
    static PlatformValue integer(int value);
    static PlatformValue floating(float value);
    static PlatformValue doubleNumber(double value);
    static PlatformValue string(std::string value);
    static PlatformValue array(PlatformValues values);
    static PlatformValue dictionary();
    static PlatformValue blockValue(PlatformBlock value);
    static PlatformValue objectValue(std::shared_ptr<PlatformObject> value);

    bool isNil() const { return kind == Kind::Nil; }
    // A number's value as an int (truncated); 0 for anything else.
    int intValue() const;
    // A number's value as a boolean (non-zero); false for anything else.
    bool boolValue() const;
    // The entry under `key` of a dictionary; nil when absent or not a dictionary.
    const PlatformValue& valueForKey(const std::string& key) const;
    void setValueForKey(const std::string& key, PlatformValue value);
    // The text a platform log shows for the value.
    std::string description() const;
};

} // namespace host
