// The scope of one array's or dictionary's deep copy. Copying recurses once a level, so a
// container that holds itself, directly or through other containers, has no finite deep copy,
// and one nested deeper than kCCMaxCopyNesting containers would run the stack out (a script
// can nest them a million deep). Each copy opens a scope; a scope opened for a container
// already being copied, or past the bound, fails the whole copy, and every copy in it then
// gives up (null, one log line).
#pragma once

namespace engine {

class CCObject;

// The most containers a deep copy goes through, one inside the other. Property lists and JSON
// are read at most 100 levels deep.
constexpr unsigned int kCCMaxCopyNesting = 1024;

class CCContainerCopy
{
  public:
    explicit CCContainerCopy(const CCObject* container);
    ~CCContainerCopy();
    CCContainerCopy(const CCContainerCopy&) = delete;
    CCContainerCopy& operator=(const CCContainerCopy&) = delete;

    // True once the copy in progress met a container that holds itself or lies too deep.
    bool failed() const;
};

} // namespace engine
