// AppDelegate: the game's application object. Its launch fixes the screen geometry and
// frame rate, starts the Lua engine with the game's module, puts the update folder in front
// of the resource and script search, titles the window with the game's display name, runs
// "lua/main.lua" and keeps the screen on; from then on the scripts drive the game. A main
// script that fails leaves its error on screen. Background and foreground stop and restart
// the frame loop and pause and resume the music; the end purges the script engine and the
// audio services.
#pragma once

#include "engine/platform/ios/CCApplication.h"

class AppDelegate : public engine::CCApplication
{
  public:
    static constexpr float kDesignWidth = 640.0f;
    static constexpr double kAnimationInterval = 0.025; // 40 frames per second
    static constexpr const char* kVersionFolder = "1.2.0";
    static constexpr const char* kMainScript = "lua/main.lua";
    // The information file's key whose value titles the window.
    static constexpr const char* kDisplayNameKey = "bundleDisplayName";

    AppDelegate();
    ~AppDelegate() override;

    bool onLaunchFinished() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
};
