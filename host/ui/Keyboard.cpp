// Keyboard ownership and its notifications.
#include "host/ui/Keyboard.h"

#include <map>

#include "host/Accelerometer.h"
#include "host/Device.h"
#include "host/TextInput.h"

namespace host::ui {

namespace {

// Pairs an observer with the single event it was added for.
struct Registration
{
    KeyboardEvent event;
    Keyboard::Observer observer;
};

// Never destroyed: observers held by statics may leave after it at exit.
std::map<int, Registration>& observers()
{
    // Allocated once and never freed, so observer removals during static destruction still find a
    // live map.
    static auto* list = new std::map<int, Registration>();
    return *list;
}
// Tokens start at 1 and only grow, so 0 is never handed out and removed tokens are not reused.
int s_nextToken = 1;
// Not owned; cleared only by release or forget.
View* s_responder = nullptr;

bool isLandscape()
{
    const InterfaceOrientation o = statusBarOrientation();
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

void post(KeyboardEvent event, const KeyboardInfo& info)
{
    // A copy: an observer may add or remove observers.
    const std::map<int, Registration> list = observers();
    // Each entry is also checked against the live map, so an observer removed by an earlier one in
    // this post is not called; observers added during the post wait for the next.
    for (const auto& entry : list)
        if (entry.second.event == event && observers().count(entry.first))
            entry.second.observer(info);
}

} // namespace

int Keyboard::addObserver(KeyboardEvent event, Observer observer)
{
    const int token = s_nextToken++;
    observers()[token] = Registration{event, std::move(observer)};
    return token;
}

void Keyboard::removeObserver(int token)
{
    observers().erase(token);
}

View* Keyboard::responder()
{
    return s_responder;
}

KeyboardInfo Keyboard::shownInfo()
{
    const DeviceProfile& device = Device::current();
    const bool pad = device.idiom == Idiom::Pad;
    const float w = device.boundsWidth, h = device.boundsHeight;
    KeyboardInfo info;
    // With 320x480 phone bounds, landscape gives x 158, width 162, full height along the right
    // side; portrait gives y 264, full width, height 216.
    if (isLandscape()) {
        const float k = pad ? 352.0f : 162.0f;
        info.endFrame = Rect(w - k, 0, k, h);
    } else {
        const float k = pad ? 264.0f : 216.0f;
        info.endFrame = Rect(0, h - k, w, k);
    }
    return info;
}

void Keyboard::take(View* view)
{
    // Posts will-show even when the view already owned the keyboard.
    s_responder = view;
    TextInput::start();
    post(KeyboardEvent::WillShow, shownInfo());
}

void Keyboard::release(View* view)
{
    // A null view or a non-owner is ignored, so releasing cannot hide another view's keyboard.
    if (!view || s_responder != view)
        return;
    s_responder = nullptr;
    TextInput::stop();
    KeyboardInfo info = shownInfo();
    // The hidden frame is the shown one moved down by the screen height, ending below the portrait
    // screen.
    info.endFrame = info.endFrame.offset(0, Device::current().boundsHeight);
    post(KeyboardEvent::WillHide, info);
}

void Keyboard::forget(View* view)
{
    // Unlike release, nothing is posted, so observers hear nothing about a view being destroyed.
    if (s_responder == view) {
        s_responder = nullptr;
        TextInput::stop();
    }
}

} // namespace host::ui
