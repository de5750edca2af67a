// The scope of one array's or dictionary's deep copy. A container that holds itself, directly
// or through other containers, has no finite deep copy: copying it recursed until the stack
// ran out. Each copy opens a scope; a scope opened for a container already being copied
// marks the whole copy as cyclic, and every copy in it then gives up (null, one log line).
#pragma once

namespace engine {

class CCObject;

class CCContainerCopy {
public:
    explicit CCContainerCopy(const CCObject* container);
    ~CCContainerCopy();
    CCContainerCopy(const CCContainerCopy&) = delete;
    CCContainerCopy& operator=(const CCContainerCopy&) = delete;

    // True once the copy in progress met a container that holds itself.
    bool cyclic() const;
};

}  // namespace engine
