// Raw input that the run loop forwards from SDL: touches (mouse and fingers) in surface pixels
// with y growing downwards and 64-bit ids, keys, and typed text.
#pragma once
#include <cstdint>

namespace host {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The id under which the left mouse button is reported as a touch.
constexpr int64_t kMouseTouchId = -1;

class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void onTouches(TouchPhase phase, int count, const int64_t ids[], const float xs[],
                           const float ys[]) = 0;
    // SDL key codes (SDL_Keycode).
    virtual void onKey(int32_t keycode, bool down) = 0;
    // UTF-8 text typed or confirmed by the input method.
    virtual void onTextInput(const char* utf8) = 0;
    // UTF-8 text the input method is still composing (empty when the composition ends).
    virtual void onTextEditing(const char* utf8) {}
};

}  // namespace host
