/*
 * Keeps every live window in one list and one key-window pointer, both shared by all Window
 * members and the static queries. Constructing a window registers it hidden and, on the first
 * construction only, subscribes didRotate to the orientation notification; the destructor
 * unregisters it and drops key status. Touches enter through sendTouch, which pins each touch id
 * to the view it began on. didRotate and closeAll walk a copy of the list and recheck exists() per
 * entry, since their calls can create or destroy windows.
 */
#include "host/ui/Window.h"

#include <algorithm>

#include "host/Accelerometer.h"
#include "host/Device.h"
#include "host/NotificationCenter.h"
#include "host/ui/Keyboard.h"

namespace host::ui {

namespace {

// Never destroyed: windows held by other statics may go after it at exit.
std::vector<Window*>& allWindows()
{
    // Heap-allocated on first use so the list outlives every static destructor, and a late ~Window
    // still erases from a valid vector.
    static auto* list = new std::vector<Window*>();
    return *list;
}
Window* s_key = nullptr;

} // namespace

namespace {

void setNeedsLayoutTree(View& view)
{
    view.setNeedsLayout();
    for (const View::Ref& child : view.subviews())
        setNeedsLayoutTree(*child);
}

// Windows follow the status bar's orientation from the first window on.
void observeOrientation()
{
    // A function-local static initialises once, so only the first Window registers the observer;
    // the token is kept only to force that one-time call.
    static const int token =
        NotificationCenter::addObserver(kDidChangeStatusBarOrientationNotification, [] { Window::didRotate(); });
    (void)token;
}

} // namespace

Window::Window(const Rect& frame) : View(frame.isZero() ? screenBounds() : frame)
{
    setHidden(true);
    allWindows().push_back(this);
    observeOrientation();
}

Window::~Window()
{
    auto& list = allWindows();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (s_key == this)
        s_key = nullptr;
}

void Window::setRootViewController(const ViewController::Ref& controller)
{
    // The old root's view is detached only when it is loaded and still a direct child of this
    // window; passing the current controller again leaves its view in place.
    if (root_ && root_ != controller && root_->isViewLoaded() && root_->view()->superview() == this)
        root_->view()->removeFromSuperview();
    root_ = controller;
    if (!controller)
        return;
    const View::Ref& view = controller->view();
    view->setFrame(Rect(0, 0, frame().width(), frame().height()));
    view->setFlexibleSize(true);
    // Index 0 puts the root view below anything already on the window; the superview check keeps
    // the same view from being added twice.
    if (view->superview() != this)
        insertSubview(view, 0);
}

void Window::makeKeyWindow()
{
    if (s_key == this)
        return;
    // The previous key window resigns before the pointer moves, so at most one window is key.
    if (s_key)
        s_key->resignKeyWindow();
    s_key = this;
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
}

void Window::resignKeyWindow()
{
    if (s_key == this)
        s_key = nullptr;
}

View* Window::sendTouch(TouchPhase phase, int64_t id, Point point)
{
    layoutIfNeeded();
    View::Ref target;
    if (phase == TouchPhase::Began) {
        View* hit = hitTest(point);
        if (!hit)
            return nullptr;
        target = hit->ref();
        // The target is held weakly: a view freed mid-gesture makes later phases of that touch
        // return null instead of delivering.
        touchTargets_[id] = target;
    } else {
        auto it = touchTargets_.find(id);
        if (it == touchTargets_.end())
            return nullptr;
        target = it->second.lock();
        // The entry is dropped on Ended or Cancelled even when the view is already gone, so touch
        // ids never pile up.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
            touchTargets_.erase(it);
        if (!target)
            return nullptr;
    }
    const Touch touch{point};
    switch (phase) {
    case TouchPhase::Began:
        target->touchesBegan(touch);
        break;
    case TouchPhase::Moved:
        target->touchesMoved(touch);
        break;
    case TouchPhase::Ended:
        target->touchesEnded(touch);
        break;
    case TouchPhase::Cancelled:
        target->touchesCancelled(touch);
        break;
    }
    return target.get();
}

Window* Window::keyWindow()
{
    return s_key;
}

const std::vector<Window*>& Window::windows()
{
    return allWindows();
}

bool Window::exists(const Window* window)
{
    const auto& list = allWindows();
    return window && std::find(list.begin(), list.end(), window) != list.end();
}

std::vector<Window*> Window::visibleWindowsByLevel()
{
    std::vector<Window*> list;
    visibleWindowsByLevel(list);
    return list;
}

void Window::visibleWindowsByLevel(std::vector<Window*>& list)
{
    list.clear();
    for (Window* w : allWindows()) {
        if (w->isHidden())
            continue;
        // After the windows of its level: a stable sort without the scratch memory of one.
        const auto at = std::upper_bound(list.begin(), list.end(), w->windowLevel(),
                                         [](float level, const Window* other) { return level < other->windowLevel(); });
        // upper_bound finds the first window with a higher level; windows created as A(level 0),
        // B(1), C(0) end up ordered A, C, B.
        list.insert(at, w);
    }
}

void Window::didRotate()
{
    const Rect screen = screenBounds();
    // The new screen bounds with width and height swapped, which is what a window that filled the
    // screen before the turn still measures.
    const Rect turned(0, 0, screen.height(), screen.width());
    // A copy: a controller may make or close windows.
    const std::vector<Window*> list = allWindows();
    for (Window* window : list) {
        if (!exists(window))
            continue;
        if (window->root_)
            window->root_->willRotate();
        // E.g. turning to landscape makes screen 480x320 and turned 320x480; only a window still
        // 320x480 is resized, so custom-sized windows keep their frames.
        if (window->frame() == turned)
            window->setFrame(screen);
        if (window->root_ && window->root_->isViewLoaded() && window->root_->view()->superview() == window)
            window->root_->view()->setFrame(window->bounds());
        setNeedsLayoutTree(*window);
    }
}

void Window::closeAll()
{
    if (View* responder = Keyboard::responder())
        responder->resignFirstResponder();
    // A copy: a window may go with the views that kept it (an alert keeps its own).
    const std::vector<Window*> list = allWindows();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!exists(*it))
            continue;
        // A strong reference keeps this window alive while views that may hold its last owner are
        // removed.
        const View::Ref keep = (*it)->weak_from_this().lock();
        Window& window = **it;
        window.resignKeyWindow();
        window.setHidden(true);
        window.setRootViewController(nullptr);
        while (!window.subviews().empty())
            window.subviews().back()->removeFromSuperview();
    }
}

Rect Window::screenBounds()
{
    const DeviceProfile& device = Device::current();
    const InterfaceOrientation o = statusBarOrientation();
    if (o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight)
        return Rect(0, 0, device.boundsHeight, device.boundsWidth);
    return Rect(0, 0, device.boundsWidth, device.boundsHeight);
}

} // namespace host::ui
