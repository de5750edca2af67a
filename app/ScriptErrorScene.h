// The screen a failed main script leaves: what went wrong and its traceback, in the window,
// so a game folder's author sees the error without a terminal.
#pragma once

#include <string>

namespace engine {
class CCScene;
}

// A scene the design area's size: a heading, a line saying that Escape closes the page, and
// the error's text wrapped to its width.
engine::CCScene* createScriptErrorScene(const std::string& error);

// Shows the scene on top of whatever the script managed to run before it failed; the Escape
// key then closes the client.
void showScriptError(const std::string& error);
