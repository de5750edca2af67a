// The noun a counted log line puts after its number: "1 more time", "2 more times".
#pragma once

namespace engine {

inline const char* ccCountedNoun(unsigned long long count, const char* one, const char* many)
{
    return count == 1 ? one : many;
}

} // namespace engine
