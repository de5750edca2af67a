// The built client run as a process by the tests: headless (offscreen video, software GL),
// its output and exit code captured, the PNG screenshots it writes read back, and images
// for its game folders written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

struct ClientRun
{
    int exitCode = -1;            // -1 when the client did not exit normally
    std::string output;           // stdout and stderr together, in the order they came
    std::string out;              // stdout alone: the game's own log lines
    std::string err;              // stderr alone: errors, refusals and failures
    size_t peakResidentBytes = 0; // the most memory the client held resident at once
};

// GLIBC_TUNABLES for a run that must not read memory it freed: freed memory is filled
// (glibc's perturbation, without the per-thread cache, which skips the filling), so reading it
// crashes rather than finding the old contents.
extern const char* const kFilledFreesTunables;

// Runs the client at `clientPath` headless with `env` as extra environment assignments and
// `args` as its arguments. Both are read by the shell: callers quote what needs quoting.
ClientRun runClient(const std::string& clientPath, const std::string& env, const std::string& args);

// A game folder in a new temporary directory (named after `tag`) whose lua/main.lua is
// `mainScript`; its path.
std::string makeGameFolder(const std::string& tag, const std::string& mainScript);

// The Lua line that defines check(name, good, ...): the client tests' scripts report with it,
// "ok NAME ..." or "bad NAME ..." on standard error.
extern const char* const kScriptCheck;

// The Lua lines that define runCases(cases, span): a table of cases {name = ..., setup =
// function() ... end, run = function() ... end, holds = function() return good, ... end}, each
// given `span` frames (default 3) of its own: setup on the first, run on the second; on the
// first frame of the next, its check line (holds' answer, true without one). What the setup
// makes is held by nothing but what it hangs it on by the time run starts (the autorelease pool
// has let go), and a crash leaves the check lines of the cases before it. Frames needed: span *
// #cases + 2. Needs kScriptCheck; writes "cases N" first.
extern const char* const kFramedCases;
// Expects the check lines of every case of a kFramedCases run, all "ok"; on a failure, shows
// the end of the output, where the last case that passed is.
void expectFramedCasesPassed(const ClientRun& run);

// A game folder (named after `tag`) whose main script runs the table of framed `cases`
// (after kScriptCheck and kFramedCases), with a 16x16 grey "tile.png"; its path.
std::string makeFramedCasesGame(const std::string& tag, const std::string& cases);
// Runs the client at `clientPath` headless on the game folder `bundle` for `frames` frames with
// freed memory filled, and expects a clean run: exit status 0, every framed case passed, no
// script error.
ClientRun runFramedCasesFilled(const std::string& clientPath, const std::string& bundle, int frames);

// Expects an "ok NAME" line of kScriptCheck for each name and no "bad " line in the run.
void expectChecksPassed(const ClientRun& run, std::initializer_list<const char*> names);

struct Screenshot
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // top row first
    // RGBA of one pixel, (0, 0) at the top left.
    std::vector<uint8_t> pixel(int x, int y) const;
};

// Reads a PNG file as RGBA; false when it cannot be read.
bool readScreenshot(const std::string& path, Screenshot* shot);
// Writes a picture (an image for a game folder) as a PNG file; false when it cannot.
bool writePng(const std::string& path, const Screenshot& picture);

} // namespace testsupport
