// Windows: root views of the screen, drawn in order of their level over the game's frame.
// One window at a time is key: it gets touches and the keyboard. A window's root controller's
// view fills it. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "host/Input.h"

#include "host/ui/View.h"
#include "host/ui/ViewController.h"

namespace host::ui {

class Window : public View
{
  public:
    // A window with the frame (the main screen's bounds for a zero frame); windows start hidden.
    explicit Window(const Rect& frame = Rect());
    ~Window() override;
    const char* className() const override { return "UIWindow"; }

    float windowLevel() const { return level_; }
    void setWindowLevel(float level) { level_ = level; }

    const ViewController::Ref& rootViewController() const { return root_; }
    // Puts the controller's view (sized to the window) in place of the previous one's.
    virtual void setRootViewController(const ViewController::Ref& controller);

    void makeKeyWindow();
    void makeKeyAndVisible();
    void resignKeyWindow();
    bool isKeyWindow() const { return keyWindow() == this; }

    // Whether touches on this window, while key, go on to the game below (the game's own
    // window); false for every other window.
    bool passesTouchesThrough() const { return passThrough_; }
    void setPassesTouchesThrough(bool pass) { passThrough_ = pass; }

    // Delivers a touch at a point of the window: a touch begins on the view hitTest finds
    // there and stays with that view until it ends. Returns the view, or null.
    View* sendTouch(TouchPhase phase, int64_t id, Point point);

    static Window* keyWindow();
    // Every window, in creation order.
    static const std::vector<Window*>& windows();
    // Whether the window still exists (for windows remembered by pointer).
    static bool exists(const Window* window);
    // The visible windows, lowest level first (creation order within a level).
    static std::vector<Window*> visibleWindowsByLevel();
    // The same into `list`, whose storage a caller that asks every frame keeps.
    static void visibleWindowsByLevel(std::vector<Window*>& list);
    // The main screen's bounds in points: the current device profile's, turned with the
    // status bar's orientation.
    static Rect screenBounds();
    // After the status bar turned: each window that filled the screen fills it again, its
    // root controller told first, and every view of every window is laid out anew (layouts
    // depend on the orientation as well as on sizes). Windows call it themselves when the
    // orientation's notification is posted.
    static void didRotate();
    // Ends what every window shows, the newest window first: the keyboard's owner lets it go,
    // and each window is hidden and gives up its key status, its root controller and its
    // views (toasts, alerts, web pages, the kits' screens). The client's exit calls it once its
    // loop has ended, while everything those views use still exists; a window that something
    // else keeps stays, empty.
    static void closeAll();

  private:
    float level_ = 0.0f;
    ViewController::Ref root_;
    bool passThrough_ = false;
    std::map<int64_t, std::weak_ptr<View>> touchTargets_;
};

} // namespace host::ui
