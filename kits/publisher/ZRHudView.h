// The publisher kit's transient feedback: one heads-up display with a caption and an
// activity indicator, and text toasts that either replace the current one or stack.
// Main thread only.
#pragma once

#include <string>

#include "host/ui/Hud.h"
#include "host/ui/Toast.h"

class ZRHudView
{
  public:
    // Milliseconds a toast stays when no duration is given.
    static constexpr int kDefaultToastMs = 2000;

    static host::ui::Hud& getHud();
    static void showHudActivity();
    static void showHudCaption(const std::string& caption, bool activity);
    static void hideHud();

    // Replacing toasts: the current toast is hidden first; an empty text then shows nothing.
    static void iZRToast(const std::string& text);
    static void iZRToast(const std::string& text, int ms);
    static void iZRToast(const std::string& text, int ms, int gravity);
    static void iZRToast(const std::string& text, int ms, int gravity, float offsetLeft, float offsetTop);

    // Stacking toasts: the current toast stays.
    static void iZRToastSingle(const std::string& text);
    static void iZRToastSingle(const std::string& text, int ms);
    // Shows the text even when it is empty.
    static void iZRToastSingle(const std::string& text, int ms, int gravity);
    static void iZRToastSingle(const std::string& text, int ms, int gravity, float offsetLeft, float offsetTop);

    static void iZRToastHide();
    // The toast the replacing operations show now, or null.
    static host::ui::Toast* currentToast();
};
