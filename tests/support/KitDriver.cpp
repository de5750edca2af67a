// The kit screen driver of the tests (see KitDriver.h).
#include "tests/support/KitDriver.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "host/BackgroundQueue.h"
#include "host/Clock.h"
#include "host/Device.h"
#include "host/MainQueue.h"
#include "host/Timer.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/TableView.h"
#include "host/ui/TextField.h"
#include "host/ui/TextMeasurer.h"
#include "host/ui/Toast.h"
#include "host/ui/WebView.h"
#include "host/ui/Window.h"

namespace host::ui {

// gtest finds these overloads by argument lookup in host::ui. Failure messages then print a Rect
// as (x,y,w,h) and a Point as (x,y).
void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << "(" << rect.x() << "," << rect.y() << "," << rect.width() << "," << rect.height() << ")";
}

void PrintTo(const Point& point, std::ostream* out)
{
    *out << "(" << point.x << "," << point.y << ")";
}

} // namespace host::ui

namespace testsupport {

using host::ui::View;

// Puts the host into a deterministic mode: a manual clock at 0, background tasks that run only
// when asked, a test text measurer, and images from the kit bundle root. Time then moves only
// through advance().
KitDriver::KitDriver()
{
    host::Clock::useManual(0);
    host::BackgroundQueue::useManualExecutor();
    host::ui::TextMeasurer::setCurrent(std::make_shared<host::ui::TestTextMeasurer>());
    host::ui::ImageStore::setBundleRoot(KIT_BUNDLE_ROOT);
}

// Tasks still queued on the main queue run first; then the real clock, the threaded background
// queue and no text measurer are restored.
KitDriver::~KitDriver()
{
    drainMain();
    host::ui::TextMeasurer::setCurrent(nullptr);
    host::BackgroundQueue::useThreads();
    host::Clock::useRealTime();
}

// The search is depth-first, checking a parent before its children in subview order. The first
// match wins, so a duplicate id resolves to the earliest view in that order.
View* KitDriver::find(View* root, const std::string& accessId)
{
    if (!root)
        return nullptr;
    if (root->accessId() == accessId)
        return root;
    for (const View::Ref& child : root->subviews())
        if (View* found = find(child.get(), accessId))
            return found;
    return nullptr;
}

View* KitDriver::find(const std::string& accessId)
{
    // Windows are searched from the last in the returned order back to the first, so a match in a
    // later window shadows the same id in an earlier one.
    const std::vector<host::ui::Window*> windows = host::ui::Window::visibleWindowsByLevel();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (View* found = find(*it, accessId))
            return found;
    return nullptr;
}

View* KitDriver::tap(View& view)
{
    // A view outside any window cannot be touched and yields null. Layout runs first, so the
    // centre used is current. The result is the view the window hit at that point, which may be
    // another view lying on top.
    host::ui::Window* window = view.window();
    if (!window)
        return nullptr;
    window->layoutIfNeeded();
    const host::ui::Rect box = view.convertRect(view.bounds(), window);
    const host::ui::Point centre{box.midX(), box.midY()};
    return drag(*window, centre, centre);
}

View* KitDriver::drag(host::ui::Window& window, host::ui::Point from, host::ui::Point to)
{
    // Each gesture gets a fresh touch id. Moved is sent only when the points differ, so a tap is
    // just Began then Ended. The view hit at Began is returned.
    const int64_t id = nextTouchId_++;
    View* hit = window.sendTouch(host::TouchPhase::Began, id, from);
    if (from != to)
        window.sendTouch(host::TouchPhase::Moved, id, to);
    window.sendTouch(host::TouchPhase::Ended, id, to);
    return hit;
}

host::ui::TextField* KitDriver::fieldIn(View& view)
{
    // Returns the view itself when it is a TextField, or else the first text field found
    // depth-first among its subviews.
    if (auto* field = dynamic_cast<host::ui::TextField*>(&view))
        return field;
    for (const View::Ref& child : view.subviews())
        if (host::ui::TextField* field = fieldIn(*child))
            return field;
    return nullptr;
}

int KitDriver::type(View& view, const std::string& text)
{
    host::ui::TextField* field = fieldIn(view);
    if (!field)
        return 0;
    int accepted = 0;
    // One UTF-8 character is inserted at a time: the lead byte plus the continuation bytes
    // (10xxxxxx) after it. Example: "é!" is three bytes, inserted as "é" then "!". The result sums
    // insertText's answers for the characters.
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        accepted += field->insertText(text.substr(i, n));
        i += n;
    }
    return accepted;
}

bool KitDriver::paste(View& view, const std::string& text)
{
    // The whole text goes in as one insertion. The result is false without a field or when the
    // field refuses it.
    host::ui::TextField* field = fieldIn(view);
    return field && field->insertText(text);
}

namespace {

host::ui::Button* buttonTitled(View& view, const std::string& title)
{
    // A hidden view and everything under it are skipped. Subviews are searched from the last to
    // the first, before the view itself, so the deepest match in the last subview whose dumped
    // texts equal the title wins.
    if (view.isHidden())
        return nullptr;
    for (auto it = view.subviews().rbegin(); it != view.subviews().rend(); ++it)
        if (host::ui::Button* button = buttonTitled(**it, title))
            return button;
    auto* button = dynamic_cast<host::ui::Button*>(&view);
    return button && button->dumpTexts() == title ? button : nullptr;
}

// Writes one line per view, indented two spaces per depth: class name, "#id" when set, frame,
// "hidden" and quoted texts when present. Children follow in subview order. Example: "  Button#ok
// (10,20,80,30) \"OK\"".
void dumpInto(const View& view, int depth, std::string* out)
{
    char frame[128];
    const host::ui::Rect& f = view.frame();
    std::snprintf(frame, sizeof frame, " (%g,%g,%g,%g)", f.x(), f.y(), f.width(), f.height());
    out->append(static_cast<size_t>(depth) * 2, ' ');
    out->append(view.className());
    if (!view.accessId().empty())
        out->append("#" + view.accessId());
    out->append(frame);
    if (view.isHidden())
        out->append(" hidden");
    const std::string texts = view.dumpTexts();
    if (!texts.empty())
        out->append(" \"" + texts + "\"");
    out->append("\n");
    for (const View::Ref& child : view.subviews())
        dumpInto(*child, depth + 1, out);
}

} // namespace

bool KitDriver::tapAlertButton(const std::string& title)
{
    const std::vector<host::ui::Window*> windows = host::ui::Window::visibleWindowsByLevel();
    // Each window is laid out before it is searched, from the last window back. The first matching
    // button is tapped, and the result says whether the tap hit any view.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        (*it)->layoutIfNeeded();
        if (host::ui::Button* button = buttonTitled(**it, title))
            return tap(*button) != nullptr;
    }
    return false;
}

bool KitDriver::selectRow(host::ui::TableView& table, int row, int section)
{
    // The table scrolls to the row first, so its cell can be fetched. A missing cell, or a table
    // outside any window, gives false.
    table.scrollToRow({section, row});
    host::ui::TableViewCell* cell = table.cellForRow({section, row});
    if (!cell || !table.window())
        return false;
    // Left of the accessory, in the part of the cell the table shows.
    host::ui::Window& window = *table.window();
    const host::ui::Rect box = cell->convertRect(cell->bounds(), &window);
    const host::ui::Rect shown = box.intersection(table.convertRect(table.bounds(), &window));
    // The point is 20 units in from the cell's left edge and vertically in the middle of the part
    // inside the table's bounds, so a partly scrolled cell is still hit. Success means the hit
    // view is the cell or lies inside it.
    const host::ui::Point point{box.x() + 20, shown.midY()};
    View* hit = drag(window, point, point);
    return hit && hit->isDescendantOf(cell);
}

bool KitDriver::tapAccessory(host::ui::TableView& table, int row, int section)
{
    table.scrollToRow({section, row});
    host::ui::TableViewCell* cell = table.cellForRow({section, row});
    if (!cell || !table.window())
        return false;
    // A custom accessory view is tapped at its centre. Otherwise the tap lands 20 units in from
    // the cell's right edge, and only a hit on the cell itself counts.
    if (cell->accessoryView())
        return tap(*cell->accessoryView()) != nullptr;
    host::ui::Window& window = *table.window();
    const host::ui::Rect box = cell->convertRect(cell->bounds(), &window);
    const host::ui::Point point{box.maxX() - 20, box.midY()};
    return drag(window, point, point) == cell;
}

void KitDriver::navigate(host::ui::WebView& webView, const std::string& url)
{
    webView.navigate(url);
    // Draining runs the main-queue work the navigation posted before the caller looks at the page.
    drainMain();
}

void KitDriver::advance(double seconds)
{
    // Moves the manual clock, fires the timers now due, then runs what they posted.
    host::Clock::advanceSeconds(seconds);
    host::Timer::fireDue();
    drainMain();
}

int KitDriver::drainMain()
{
    // Rounds, since tasks may post more; bounded so a task that always posts again ends.
    int total = 0;
    // Example: a task that always posts one more makes every round run 1, so the loop stops after
    // 1000 rounds with a total of 1000.
    for (int round = 0, ran; round < 1000 && (ran = host::MainQueue::drain()) > 0; ++round)
        total += ran;
    return total;
}

std::string KitDriver::awaitToast()
{
    // Polls with real 2 ms sleeps for up to 5000 turns, about 10 seconds plus draining. It returns
    // the text of the first Toast found among any window's direct subviews, or empty on timeout.
    for (int turn = 0; turn < 5000; ++turn) {
        drainMain();
        for (host::ui::Window* window : host::ui::Window::windows())
            for (const host::ui::View::Ref& view : window->subviews())
                if (auto* toast = dynamic_cast<host::ui::Toast*>(view.get()))
                    return toast->text();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return {};
}

int KitDriver::runBackground()
{
    // Runs the queued background tasks, then drains main so the work they posted runs too. The
    // result counts background tasks only.
    const int ran = host::BackgroundQueue::runPending();
    drainMain();
    return ran;
}

std::string KitDriver::dump(const View& view)
{
    std::string out;
    dumpInto(view, 0, &out);
    return out;
}

void KitScreenTest::SetUp()
{
    // Each screen test gets the "iphone" device and a fresh key, visible window. ASSERT_TRUE stops
    // the test when the device cannot be selected.
    ASSERT_TRUE(host::Device::select("iphone"));
    window = host::ui::make<host::ui::Window>();
    window->makeKeyAndVisible();
}

} // namespace testsupport
