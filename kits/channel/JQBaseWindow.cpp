/*
 * Runs the kit's single window and its overlay. instance makes the window lazily. show makes it
 * key and remembers the previous key window, and close hands the key state back and drops the root
 * controller. Each root controller set carries the overlay into its view. Every display method
 * bumps a counter, so a delayed hide from scheduleHide acts only if no later overlay was shown in
 * between.
 */
#include "kits/channel/JQBaseWindow.h"

#include "host/Timer.h"

using host::ui::Color;

JQBaseWindow::JQBaseWindow() : customAlertView_(host::ui::make<JQAlertView>())
{
    setAccessId("JQBaseWindow");
    customAlertView_->setAccessId("JQBaseWindow.customAlertView");
    customAlertView_->setHidden(true);
}

JQBaseWindow& JQBaseWindow::instance()
{
    // Made once and kept for the process.
    static std::shared_ptr<JQBaseWindow> window = [] {
        // The level is copied from the key window at the first call only; later changes to that
        // window's level are not followed.
        host::ui::Window* key = host::ui::Window::keyWindow();
        auto made = std::make_shared<JQBaseWindow>();
        made->setWindowLevel(key ? key->windowLevel() : 0.0f);
        made->setBackgroundColor(Color::rgb(0, 0, 0, 0.5f));
        made->setHidden(true);
        return made;
    }();
    return *window;
}

void JQBaseWindow::show()
{
    if (!isKeyWindow()) {
        // The key window is remembered only when this one is not already key, so a repeated show
        // keeps the first remembered window.
        original_ = keyWindow();
        if (original_)
            original_->resignKeyWindow();
        makeKeyAndVisible();
    }
    setHidden(false);
}

void JQBaseWindow::close()
{
    if (host::ui::Window::exists(original_)) // it may have gone since
        original_->makeKeyAndVisible();
    resignKeyWindow();
    // Clearing the controller means the next setRootViewController is what puts the overlay into a
    // view again.
    setRootViewController(nullptr);
    setHidden(true);
}

void JQBaseWindow::setRootViewController(const host::ui::ViewController::Ref& controller)
{
    Window::setRootViewController(controller);
    if (controller)
        controller->view()->addSubview(customAlertView_); // topmost, also when set again
}

void JQBaseWindow::bringOverlayToFront(host::ui::View* parent)
{
    if (parent)
        parent->bringSubviewToFront(customAlertView_.get());
}

void JQBaseWindow::displayCustomAlertViewForWatting(const std::string& text)
{
    // Bumping the counter cancels any pending timed hide. The waiting overlay schedules none of
    // its own, so it stays until hideCustomAlertView.
    ++overlayGeneration_;
    customAlertView_->setHidden(false);
    customAlertView_->setInfo(text, true);
    // With no root controller there is no view to raise the overlay in.
    bringOverlayToFront(rootViewController() ? rootViewController()->view().get() : nullptr);
}

void JQBaseWindow::displayCustomAlertViewForInfo(const std::string& text)
{
    ++overlayGeneration_;
    customAlertView_->setInfo(text, false);
    customAlertView_->setHidden(false);
    bringOverlayToFront(rootViewController() ? rootViewController()->view().get() : nullptr);
    scheduleHide(false);
}

void JQBaseWindow::displayCustomAlertCloseWindow(const std::string& text)
{
    ++overlayGeneration_;
    customAlertView_->setInfo(text, false);
    customAlertView_->setHidden(false);
    // Unlike the other two, this asks the window itself to bring the overlay forward, and its
    // timed hide also closes the window.
    bringOverlayToFront(this);
    scheduleHide(true);
}

void JQBaseWindow::hideCustomAlertView()
{
    // The overlay is sent behind the root view's other subviews before it is hidden.
    if (rootViewController())
        rootViewController()->view()->sendSubviewToBack(customAlertView_.get());
    customAlertView_->setHidden(true);
}

void JQBaseWindow::scheduleHide(bool thenClose)
{
    // A timer on the host clock in place of a sleeping background task: it runs on the main
    // thread when the time comes, and the window lives for the whole process.
    const unsigned generation = overlayGeneration_;
    host::Timer::schedule(kInfoSeconds, [this, generation, thenClose] {
        // Example: an information text shown at generation 5, then a waiting overlay 1 s later
        // makes it 6. When the timer fires at 2 s, 5 ≠ 6, so the spinner stays.
        if (generation != overlayGeneration_)
            return;
        hideCustomAlertView();
        if (thenClose)
            close();
    });
}
