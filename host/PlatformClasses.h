// The platform classes that scripts and game code may call by name: a registry of class
// methods, each registered explicitly with the kinds of its arguments and of its result.
// Nothing is looked up by symbol: a class or selector that was not registered does not
// exist. Components that stand in for platform frameworks (and the game's own platform
// classes) register here at start-up; registering a class again replaces its methods.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/PlatformValue.h"

namespace host {

// A class method. argumentKinds has one character per argument, as many as the selector
// has colons: '@' any value (nil included), 'i' int, 'c' boolean, 'f' float (each a
// number), '?' a block or nil. returnKind: 'v' nothing, '@' a value, 'c', 'i', 'f' or 'd'
// a number of that type.
struct PlatformMethod
{
    std::string argumentKinds;
    char returnKind = 'v';
    std::function<PlatformValue(const PlatformValues&)> body;

    // Whether `arguments` has the declared count and kinds.
    bool accepts(const PlatformValues& arguments) const;
};

class PlatformClasses
{
  public:
    // False (nothing registered) when the kinds do not fit the selector or the body is empty.
    static bool registerClassMethod(const std::string& className, const std::string& selector, PlatformMethod method);
    static bool registerClassMethod(const std::string& className, const std::string& selector,
                                    const std::string& argumentKinds, char returnKind,
                                    std::function<PlatformValue(const PlatformValues&)> body);
    static void removeClass(const std::string& className);
    static bool hasClass(const std::string& className);
    static std::optional<PlatformMethod> classMethod(const std::string& className, const std::string& selector);

    // Calls a registered class method whose arguments match; false (nothing called) when the
    // class or method is missing or the arguments do not match. *result gets what it returns.
    static bool invoke(const std::string& className, const std::string& selector, const PlatformValues& arguments,
                       PlatformValue* result = nullptr);
};

} // namespace host
