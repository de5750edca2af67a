// Log output to standard output and standard error: lines placed in the scripts that caused
// them, and repeats counted instead of written again.
#include "engine/base/CCLog.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/base/ccCountedNoun.h"
#include "engine/base/ccRepeatedLines.h"
#include "host/Clock.h"

namespace engine {

namespace {
// Formatted message limit, including the terminating zero.
constexpr int kMaxLogLength = 16384;
constexpr size_t kMaxPlaceLength = 1023;
// " (at ", the place and ")".
constexpr size_t kMaxPlaceSuffix = 5 + kMaxPlaceLength + 1;

// The key of a line: the stream's tag, then the text.
void writeCount(const std::string& key, unsigned long long repeats)
{
    std::fprintf(key[0] == 'E' ? stderr : stdout, "Engine: %llu more %s: %s\n", repeats,
                 ccCountedNoun(repeats, "time", "times"), key.c_str() + 1);
}

// Network threads log too, hence the lock, which also keeps their lines whole. Never
// destroyed: a thread may still log while the process exits, after the counts were written.
struct Log
{
    std::mutex mutex;
    ccRepeatedLines lines{writeCount};
    // Past the counts written at exit: every line is written, none is left counted.
    bool exited = false;
    std::atomic<CCLogPlaceFinder> placeFinder{nullptr};
};

void writeCountsAtExit();

Log& theLog()
{
    static Log* const log = [] {
        std::atexit(writeCountsAtExit);
        return new Log();
    }();
    return *log;
}

void writeCountsAtExit()
{
    Log& log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.lines.writeAll();
    log.exited = true;
}

// Writes " (at <place>)" into `suffix` when the finder names a place and returns its length;
// 0 when it names none. A line the finder itself causes gets none.
size_t placeSuffix(Log& log, char (&suffix)[kMaxPlaceSuffix])
{
    static thread_local bool finding = false;
    const CCLogPlaceFinder finder = log.placeFinder.load();
    if (!finder || finding)
        return 0;
    constexpr char kOpen[] = " (at ";
    constexpr size_t kOpenLength = sizeof kOpen - 1;
    static_assert(kOpenLength + kMaxPlaceLength + 1 == kMaxPlaceSuffix, "the suffix holds the longest place");
    finding = true;
    const size_t placeLength = finder(suffix + kOpenLength, kMaxPlaceLength);
    finding = false;
    if (placeLength == 0)
        return 0;
    std::memcpy(suffix, kOpen, kOpenLength);
    suffix[kOpenLength + placeLength] = ')';
    return kOpenLength + placeLength + 1;
}

__attribute__((format(printf, 2, 0))) void writeLine(FILE* out, const char* format, va_list args)
{
    // Not cleared: this runs on every repeat, and vsnprintf ends its text with a zero.
    char message[kMaxLogLength];
    const int formatted = vsnprintf(message, sizeof message, format, args);
    if (formatted < 0)
        message[0] = '\0';
    const size_t length = formatted < 0 ? 0 : std::min(static_cast<size_t>(formatted), sizeof message - 1);
    Log& log = theLog();
    char place[kMaxPlaceSuffix];
    const size_t placeLength = placeSuffix(log, place);
    std::string key;
    key.reserve(1 + length + placeLength);
    key += out == stderr ? 'E' : 'O';
    key.append(message, length);
    key.append(place, placeLength);
    std::lock_guard<std::mutex> lock(log.mutex);
    if (!log.exited && !log.lines.add(key, host::Clock::nowMicros()))
        return;
    std::fprintf(out, "Engine: %s\n", key.c_str() + 1);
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

void CCLogScriptError(const char* format, ...)
{
    char message[kMaxLogLength];
    va_list args;
    va_start(args, format);
    if (vsnprintf(message, sizeof message, format, args) < 0)
        message[0] = '\0';
    va_end(args);
    Log& log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    std::fprintf(stderr, "Engine: %s\n", message);
}

void CCLogEndFrame()
{
    Log& log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (log.lines.hasCounts())
        log.lines.writeDue(host::Clock::nowMicros());
}

void CCLogWriteCounts()
{
    Log& log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.lines.writeAll();
}

void CCLogSetPlaceFinder(CCLogPlaceFinder finder)
{
    theLog().placeFinder = finder;
}

void CCLuaLog(const char* text)
{
    puts(text ? text : "");
}

} // namespace engine
