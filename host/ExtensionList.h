// Whether an extension list, as GL and EGL give it (names separated by spaces), holds a name
// as a whole word: a name that merely begins another ("..._sync" in "..._sync2") is not there.
#pragma once

#include <cstring>

namespace host {

inline bool extensionListHas(const char* list, const char* name)
{
    if (!list || !name || !*name)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace host
