// The engine's log lines, split by one rule: a line that says something did not happen as
// asked goes to standard error, everything else to standard output. So `2> file` catches
// every error, and a game's own lines on standard output stay readable.
//   CCLogError: failures, errors and refusals (a call, an argument, a name or a file that is
//     ignored, cut, skipped, or replaced by a default), whatever their cause.
//   CCLogMessage: information only (what was loaded or made, sizes, a step that succeeded).
//   CCLuaLog: the scripts' own lines, as they stand.
// A CCLogMessage or CCLogError line written during a script call on the script thread names
// the place in the scripts that made the call: "Engine: <message> (at lua/menu.lua:42)".
// A line that comes again is counted instead of written again (a call refused on every frame
// would otherwise flood the log): "Engine: N more times: <line>", at most once a second of the
// engine's clock, and at exit for the counts still open (see ccRepeatedLines.h).
#pragma once

#include <cstddef>

namespace engine {

// Writes "Engine: ", the formatted message (at most 16383 characters), its place in the
// scripts if any and a newline to standard output. The format must be a compile-time
// constant: pass outside text as "%s".
void CCLogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same line on standard error.
void CCLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A script error's line on standard error as it stands: neither placed nor counted here, as
// the error carries its own position and the script error log counts its repeats.
void CCLogScriptError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the counts that are due. The director calls it after every frame, so a line that
// stopped coming has its count written about a second later rather than at exit.
void CCLogEndFrame();

// Writes every open count and forgets the lines seen: each is written in full when it comes
// next. Tests call it to start a case afresh.
void CCLogWriteCounts();

// Writes into `place` (at most `size` bytes, the text cut to fit, without an ending zero)
// where in the scripts the line being logged comes from, as "lua/menu.lua:42", and returns its
// length; 0 when it comes from no script call. Called on the thread that logs, for every line
// that is written or counted.
typedef size_t (*CCLogPlaceFinder)(char* place, size_t size);
// The scripting layer installs its finder here (null removes it).
void CCLogSetPlaceFinder(CCLogPlaceFinder finder);

// Writes the text and a newline to standard output.
void CCLuaLog(const char* text);

} // namespace engine
