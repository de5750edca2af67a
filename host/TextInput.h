// The keyboard stand-in: SDL text input, switched on while the engine has the keyboard open.
// Typed text, composition and keys then reach the run loop's input listener.
#pragma once

namespace host {

class TextInput
{
  public:
    static void start();
    static void stop();
    // Whether start() was called last (tracked here, so it also holds without a video system).
    static bool isActive();
};

} // namespace host
