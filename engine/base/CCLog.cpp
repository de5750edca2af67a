// Log output to standard output and standard error: lines placed in the scripts that caused
// them, and repeats counted instead of written again.
#include "engine/base/CCLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/base/ccCountedNoun.h"
#include "engine/base/ccRepeatedLines.h"
#include "host/Clock.h"

namespace engine {

namespace {
// Formatted message limit, including the terminating zero.
constexpr int kMaxLogLength = 16384;
constexpr size_t kMaxPlaceLength = 1024;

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

// " (at <place>)" when the finder names one. A line the finder itself causes gets none.
std::string placeSuffix(Log& log)
{
    static thread_local bool finding = false;
    const CCLogPlaceFinder finder = log.placeFinder.load();
    if (!finder || finding)
        return {};
    char place[kMaxPlaceLength] = {};
    finding = true;
    const bool found = finder(place, sizeof place);
    finding = false;
    return found ? std::string(" (at ") + place + ")" : std::string();
}

__attribute__((format(printf, 2, 0))) void writeLine(FILE* out, const char* format, va_list args)
{
    char message[kMaxLogLength] = {};
    vsnprintf(message, sizeof message, format, args);
    Log& log = theLog();
    std::string key(1, out == stderr ? 'E' : 'O');
    key += message;
    key += placeSuffix(log);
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
    char message[kMaxLogLength] = {};
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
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
