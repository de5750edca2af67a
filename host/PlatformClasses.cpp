// The registry of platform classes. Methods are copied out under the lock and run outside
// it, so a method may call other registered methods.
#include "host/PlatformClasses.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace host {

namespace {

// One mutex guards a two-level map from class name to selector to method, so removing a class
// drops all of its selectors at once.
struct Registry
{
    std::mutex lock;
    std::map<std::string, std::map<std::string, PlatformMethod>> classes;
};

// A function-local static is built on first use, so registrations made during other files' static
// initialisation find it ready.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// The numeric kinds 'i', 'c' and 'f' only check that the value is a Number, not its numberType, so
// an int value passes an 'f' slot. '?' takes a block or nil, and any other kind character rejects.
bool kindAccepts(char kind, const PlatformValue& value)
{
    switch (kind) {
    case '@':
        return true;
    case 'i':
    case 'c':
    case 'f':
        return value.kind == PlatformValue::Kind::Number;
    case '?':
        return value.kind == PlatformValue::Kind::Block || value.isNil();
    default:
        return false;
    }
}

// The argument kinds must match the selector's colon count. For example, "setX:y:" has two colons
// and needs two characters such as "ff", while a selector without colons needs "".
bool validKinds(const std::string& selector, const PlatformMethod& method)
{
    const auto colons = static_cast<size_t>(std::count(selector.begin(), selector.end(), ':'));
    const std::string returnKinds = "v@cifd";
    return !selector.empty() && method.body && method.argumentKinds.size() == colons &&
           method.argumentKinds.find_first_not_of("@icf?") == std::string::npos &&
           returnKinds.find(method.returnKind) != std::string::npos;
}

} // namespace

// The count is checked first, so the loop below never indexes past either string or vector.
bool PlatformMethod::accepts(const PlatformValues& arguments) const
{
    if (arguments.size() != argumentKinds.size())
        return false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (!kindAccepts(argumentKinds[i], arguments[i]))
            return false;
    }
    return true;
}

bool PlatformClasses::registerClassMethod(const std::string& className, const std::string& selector,
                                          PlatformMethod method)
{
    // Validation runs before locking, so a rejected method leaves any earlier registration under
    // that selector untouched.
    if (className.empty() || !validKinds(selector, method))
        return false;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // operator[] creates the class on its first method. Re-registering replaces only this
    // selector; the class's other selectors stay.
    r.classes[className][selector] = std::move(method);
    return true;
}

bool PlatformClasses::registerClassMethod(const std::string& className, const std::string& selector,
                                          const std::string& argumentKinds, char returnKind,
                                          std::function<PlatformValue(const PlatformValues&)> body)
{
    PlatformMethod method;
    method.argumentKinds = argumentKinds;
    method.returnKind = returnKind;
    method.body = std::move(body);
    return registerClassMethod(className, selector, std::move(method));
}

void PlatformClasses::removeClass(const std::string& className)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.classes.erase(className);
}

bool PlatformClasses::hasClass(const std::string& className)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.classes.count(className) != 0;
}

// A copy is returned, so the caller can run the body after the lock is released.
std::optional<PlatformMethod> PlatformClasses::classMethod(const std::string& className, const std::string& selector)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto cls = r.classes.find(className);
    if (cls == r.classes.end())
        return std::nullopt;
    const auto method = cls->second.find(selector);
    if (method == cls->second.end())
        return std::nullopt;
    return method->second;
}

bool PlatformClasses::invoke(const std::string& className, const std::string& selector, const PlatformValues& arguments,
                             PlatformValue* result)
{
    // The body runs with no lock held, so it may itself invoke or register methods. A missing
    // class, missing selector or mismatched arguments all return false without calling anything.
    const std::optional<PlatformMethod> method = classMethod(className, selector);
    if (!method || !method->accepts(arguments))
        return false;
    PlatformValue value = method->body(arguments);
    // With a null result the returned value is discarded. The value is not checked against
    // returnKind.
    if (result)
        *result = std::move(value);
    return true;
}

} // namespace host
