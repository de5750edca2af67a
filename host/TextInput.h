// The keyboard stand-in: SDL text input, switched on while the engine has the keyboard open.
// Typed text, composition and keys then reach the run loop's input listener.
#pragma once

#include <string>

namespace host {

class TextInput
{
  public:
    static void start();
    static void stop();
    // Whether start() was called last (tracked here, so it also holds without a video system).
    static bool isActive();
    // Whether a Control key is held (Ctrl+V pastes into the engine's text field).
    static bool isControlHeld();
    // The system clipboard's text; empty when there is none or no video system.
    static std::string clipboardText();
};

} // namespace host
