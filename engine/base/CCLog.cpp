// Log output to standard output.
#include "engine/base/CCLog.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
// Formatted message limit, including the terminating zero.
constexpr int kMaxLogLength = 16384;
} // namespace

void CCLogMessage(const char* format, ...)
{
    char buffer[kMaxLogLength + 1] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, kMaxLogLength, format, args);
    va_end(args);
    fputs("Engine: ", stdout);
    printf("%s", buffer);
    fputc('\n', stdout);
}

void CCLuaLog(const char* text)
{
    puts(text ? text : "");
}

} // namespace engine
