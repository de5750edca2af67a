// The engine's log lines: CCLogMessage (printf-style, prefixed "Engine: "), CCLogError (the
// same on standard error) and CCLuaLog (the scripts' print output, written as it stands).
#pragma once

namespace engine {

// Writes "Engine: ", the formatted message (at most 16383 characters) and a newline to
// standard output. The format must be a compile-time constant: pass outside text as "%s".
void CCLogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same line on standard error: for failures a developer must see even where standard
// output is taken by the game's own log lines.
void CCLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the text and a newline to standard output.
void CCLuaLog(const char* text);

} // namespace engine
