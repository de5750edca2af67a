// CCIMEDelegate: what every object that can take keyboard input implements. Constructing one
// registers it with the text-input dispatcher for its whole life; at most one delegate is
// attached to the keyboard at a time and gets inserted text and delete-backward, while all
// of them hear the keyboard's show and hide notifications.
#pragma once

#include "engine/base/CCGeometry.h"

namespace engine {

// Where the keyboard starts and ends moving, in design points with the origin at the bottom
// left, and how long it moves (seconds).
struct CCKeyboardNotificationInfo
{
    CCRect begin;
    CCRect end;
    float duration = 0.0f;
};

class CCIMEDelegate
{
  public:
    virtual ~CCIMEDelegate();

    // Ask the dispatcher to attach or detach this delegate; true on success.
    virtual bool attachWithIME();
    virtual bool detachWithIME();

  protected:
    friend class CCTextInputDispatcher;

    CCIMEDelegate();

    virtual bool canAttachToIME() { return false; }
    virtual void onAttachedToIME() {}
    virtual bool canDetachFromIME() { return false; }
    virtual void onDetachedFromIME() {}
    // UTF-8 bytes; `length` counts bytes.
    virtual void insertText(const char* text, int length) {}
    virtual void deleteBackward() {}
    virtual const char* getCurrentText() { return nullptr; }
    virtual void onKeyboardWillShow(CCKeyboardNotificationInfo& info) {}
    virtual void onKeyboardDidShow(CCKeyboardNotificationInfo& info) {}
    virtual void onKeyboardWillHide(CCKeyboardNotificationInfo& info) {}
    virtual void onKeyboardDidHide(CCKeyboardNotificationInfo& info) {}
};

} // namespace engine
