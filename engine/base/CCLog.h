// The engine's log lines, split by one rule: a line that says something did not happen as
// asked goes to standard error, everything else to standard output. So `2> file` catches
// every error, and a game's own lines on standard output stay readable.
//   CCLogError: failures, errors and refusals (a call, an argument, a name or a file that is
//     ignored, cut, skipped, or replaced by a default), whatever their cause.
//   CCLogMessage: information only (what was loaded or made, sizes, a step that succeeded).
//   CCLuaLog: the scripts' own lines, as they stand.
// A CCLogMessage or CCLogError line that comes again within one frame is counted instead of
// written again (a call refused in a loop would otherwise flood the log); the count follows
// when the frame ends, as "Engine: N more times: <line>", and at exit for the last frame.
#pragma once

namespace engine {

// Writes "Engine: ", the formatted message (at most 16383 characters) and a newline to
// standard output. The format must be a compile-time constant: pass outside text as "%s".
void CCLogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same line on standard error.
void CCLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the counts of the lines repeated since the last call and starts counting afresh.
// The director calls it after every frame.
void CCLogEndFrame();

// Writes the text and a newline to standard output.
void CCLuaLog(const char* text);

} // namespace engine
