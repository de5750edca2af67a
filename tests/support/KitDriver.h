// Drives the account kits' screens in tests as a person would, without a display: finds views
// by access id, taps through hit testing, types character by character through the fields'
// checks, taps alert buttons by title, moves the manual clock firing timers, runs the main
// and background queues, and dumps a view tree as indented text for golden files.
// While a driver lives: the manual clock, the manual background executor, the deterministic
// text measurer and the client's resource folder as the bundle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "host/ui/View.h"

namespace host::ui {
class TableView;
class TextField;
class WebView;
class Window;
// Rectangles and points in test failure messages.
void PrintTo(const Rect& rect, std::ostream* out);
void PrintTo(const Point& point, std::ostream* out);
} // namespace host::ui

namespace testsupport {

class KitDriver
{
  public:
    KitDriver();
    ~KitDriver();
    KitDriver(const KitDriver&) = delete;
    KitDriver& operator=(const KitDriver&) = delete;

    // The first view below (or at) root with the access id, depth first; null when none.
    static host::ui::View* find(host::ui::View* root, const std::string& accessId);
    // The same, searched in every window (front-most first).
    static host::ui::View* find(const std::string& accessId);

    // A tap at the view's centre on its window, through hit testing. Returns the view the tap
    // landed on (null when the view is in no window or nothing takes the point).
    host::ui::View* tap(host::ui::View& view);
    // A touch that begins at one window point and ends at another.
    host::ui::View* drag(host::ui::Window& window, host::ui::Point from, host::ui::Point to);

    // Types the text one character at a time into the field (or the first text field below
    // the view); returns how many characters the field accepted.
    int type(host::ui::View& field, const std::string& text);
    // Pastes the text as one change; whether the field accepted it.
    bool paste(host::ui::View& field, const std::string& text);
    // Taps the first visible button, in the front-most window that has one, whose title is
    // the text. False when there is none.
    bool tapAlertButton(const std::string& title);

    // Scrolls the row into sight and taps its cell; false when the row is missing or the tap
    // landed elsewhere.
    bool selectRow(host::ui::TableView& table, int row, int section = 0);
    // Scrolls the row into sight and taps its accessory (its accessory view, or the right end).
    bool tapAccessory(host::ui::TableView& table, int row, int section = 0);
    // A navigation the page starts, with the load reports that follow.
    void navigate(host::ui::WebView& webView, const std::string& url);

    // Moves the manual clock forward, firing the timers that fall due and draining the main
    // queue after them.
    void advance(double seconds);
    int drainMain();
    // The text of the first toast shown on a window, running the main queue until one shows
    // while work outside the process (a program started) may still post it; empty when none
    // came within seconds.
    std::string awaitToast();
    // Runs the background tasks waiting, then what they handed to the main queue.
    int runBackground();

    // An indented tree: class, access id, frame, "hidden", texts (secure text masked).
    static std::string dump(const host::ui::View& view);

  private:
    host::ui::TextField* fieldIn(host::ui::View& view);
    int64_t nextTouchId_ = 1000;
};

// A test on a phone screen with one key, visible window and a driver.
class KitScreenTest : public testing::Test
{
  protected:
    void SetUp() override;
    KitDriver driver;
    std::shared_ptr<host::ui::Window> window;
};

} // namespace testsupport
