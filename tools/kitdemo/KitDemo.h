// The kit demo's screen: a plain "game" colour under the channel kit's window, whose content
// has prompt fields, push buttons and buttons for the alert, the overlays, a toast and the
// HUD. The T key turns the device; closing the kit window leaves a button to open it again.
// With a service address the kit's own account screens run instead, for a stand-in game.
#pragma once

#include <memory>
#include <string>

#include "host/GLSurface.h"
#include "host/Input.h"

class KitDemo : public host::InputListener
{
  public:
    // With a service address, or with the kit's settings file read (`kitServices`), the game
    // stand-in drives the channel kit's own screens against that address or the settings' ones.
    explicit KitDemo(std::string service = std::string(), bool kitServices = false);
    ~KitDemo() override;
    // The surface at the device's size and the kit window on it; false without GL ES 2.
    bool start();
    void frame();
    host::GLSurface* surface() const { return surface_.get(); }

    void onTouches(host::TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[]) override;
    void onKey(int32_t keycode, bool down) override;
    void onTextInput(const char* utf8) override;

  private:
    // A surface at the device's size for the current orientation, or null (the error printed).
    static std::unique_ptr<host::GLSurface> makeSurface();
    void buildScreens();
    void turn();

    std::string service_;
    bool kitServices_ = false;
    std::unique_ptr<host::GLSurface> surface_;
    struct Screens;
    std::unique_ptr<Screens> screens_;
};
