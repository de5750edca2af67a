// Log output to standard output and standard error, with the lines repeated within a frame
// counted instead of written again.
#include "engine/base/CCLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ccCountedNoun.h"

namespace engine {

namespace {
// Formatted message limit, including the terminating zero.
constexpr int kMaxLogLength = 16384;
// Lines that carry changing values would otherwise grow the table without end within a
// frame; when it is full, the counts it holds are written and it starts again.
constexpr size_t kMaxLinesPerFrame = 256;

struct Seen
{
    FILE* out;
    unsigned long long repeats;
};

// The lines written in the current frame. Network threads log too, hence the lock, which
// also keeps their lines whole. Never destroyed: a thread may still log while the process
// exits, after the repeats were written.
struct FrameLines
{
    std::mutex mutex;
    // Keyed by the stream's tag and the text; `order` lists them as first written.
    std::unordered_map<std::string, Seen> seen;
    std::vector<const std::pair<const std::string, Seen>*> order;
    // Past the counts written at exit: every line is written, none is left counted.
    bool exited = false;

    void writeRepeats()
    {
        for (const auto* line : order)
            if (line->second.repeats > 0)
                fprintf(line->second.out, "Engine: %llu more %s: %s\n", line->second.repeats,
                        ccCountedNoun(line->second.repeats, "time", "times"), line->first.c_str() + 1);
        seen.clear();
        order.clear();
    }

    // False when the line came before in this frame: it is counted instead.
    bool firstInFrame(FILE* out, const char* text)
    {
        if (exited)
            return true;
        std::string key(1, out == stderr ? 'E' : 'O');
        key += text;
        auto found = seen.find(key);
        if (found != seen.end()) {
            ++found->second.repeats;
            return false;
        }
        if (seen.size() >= kMaxLinesPerFrame)
            writeRepeats();
        order.push_back(&*seen.emplace(std::move(key), Seen{out, 0}).first);
        return true;
    }
};

void writeRepeatsAtExit();

FrameLines& frameLines()
{
    static FrameLines* const lines = [] {
        std::atexit(writeRepeatsAtExit);
        return new FrameLines();
    }();
    return *lines;
}

void writeRepeatsAtExit()
{
    FrameLines& lines = frameLines();
    std::lock_guard<std::mutex> lock(lines.mutex);
    lines.writeRepeats();
    lines.exited = true;
}

__attribute__((format(printf, 2, 0))) void writeLine(FILE* out, const char* format, va_list args)
{
    char buffer[kMaxLogLength + 1] = {};
    vsnprintf(buffer, kMaxLogLength, format, args);
    FrameLines& lines = frameLines();
    std::lock_guard<std::mutex> lock(lines.mutex);
    if (!lines.firstInFrame(out, buffer))
        return;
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

void CCLogEndFrame()
{
    FrameLines& lines = frameLines();
    std::lock_guard<std::mutex> lock(lines.mutex);
    lines.writeRepeats();
}

void CCLuaLog(const char* text)
{
    puts(text ? text : "");
}

} // namespace engine
