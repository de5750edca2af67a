// Log output to standard output and standard error.
#include "engine/base/CCLog.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
// Formatted message limit, including the terminating zero.
constexpr int kMaxLogLength = 16384;

__attribute__((format(printf, 2, 0))) void writeLine(FILE* out, const char* format, va_list args)
{
    char buffer[kMaxLogLength + 1] = {};
    vsnprintf(buffer, kMaxLogLength, format, args);
    fputs("Engine: ", out);
    fprintf(out, "%s", buffer);
    fputc('\n', out);
}
} // namespace

void CCLogMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(stdout, format, args);
    va_end(args);
}

void CCLogError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(stderr, format, args);
    va_end(args);
}

void CCLuaLog(const char* text)
{
    puts(text ? text : "");
}

} // namespace engine
