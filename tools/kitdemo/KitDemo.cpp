// The kit demo's screens and input (see KitDemo.h).
#include "tools/kitdemo/KitDemo.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>
#include <string>

#include "host/Accelerometer.h"
#include "host/Device.h"
#include "host/RunLoop.h"
#include "host/Timer.h"
#include "host/ui/Keyboard.h"
#include "host/ui/ScreenOverlay.h"
#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContainerV.h"
#include "kits/channel/JQKitLayout.h"
#include "kits/channel/JQPromptTextField.h"
#include "kits/channel/JQResourceHandle.h"
#include "kits/channel/JQRoundCornerButton.h"
#include "kits/publisher/ZRHudView.h"
#include "tools/kitdemo/ChannelGame.h"

using namespace host::ui;

namespace {

// The demo's content view: two prompt fields, a login button and a row of buttons for the
// kit's overlays and the publisher kit's feedback.
class DemoContent : public View, public JQContainerSubviewProtocol
{
  public:
    DemoContent();
    const char* className() const override { return "JQLoginV"; } // shows the version label, as the login does
    // Returns the inner text field of whichever prompt field has focus, checking name first, or
    // null when neither has.
    View* findFirstResponder() override;
    // The rect of the focused prompt field in its superview's coordinates, or an empty Rect when
    // no field has focus.
    Rect findFirstResponderRect() override;
    void layoutSubviews() override;

    std::shared_ptr<JQPromptTextField> name, password;
    std::shared_ptr<JQClickButton> login;
    // Filled by buildScreens after construction; layoutSubviews lays these out two to a row.
    std::vector<std::shared_ptr<Button>> actions;
};

std::shared_ptr<JQPromptTextField> promptField(const char* icon, const char* placeholder)
{
    // Icons are 32 on a tablet and 20 on a phone, and are taken from the matching device folder.
    const float side = jqIsTablet() ? 32.0f : 20.0f;
    auto field = make<JQPromptTextField>(
        JQResourceHandle::imageAt(std::string(jqIsTablet() ? "User/iPad/" : "User/iPhone/") + icon), Size{side, side});
    field->setPlaceholder(placeholder);
    return field;
}

DemoContent::DemoContent()
    : name(promptField("fieldName", "account")), password(promptField("fieldPwd", "password")),
      login(make<JQClickButton>())
{
    setBackgroundColor(Color::rgb(238, 238, 238));
    password->setSecureTextEntry(true);
    login->setTitle("Log in");
    login->setFont(16);
    login->setBackgroundColor(Color::rgb(42, 133, 210));
    login->setShadowColor(Color::rgb(29, 90, 144));
    login->setOffset(3);
    login->setOfftype(3);
    login->setCornerRadiusValue(4);
    addSubview(name);
    addSubview(password);
    addSubview(login);
}

View* DemoContent::findFirstResponder()
{
    for (const auto& field : {name, password})
        if (field->isFirstResponder())
            return &field->field();
    return nullptr;
}

Rect DemoContent::findFirstResponderRect()
{
    for (const auto& field : {name, password})
        if (field->isFirstResponder())
            return field->convertRect(field->bounds(), superview());
    return Rect();
}

void DemoContent::layoutSubviews()
{
    // Rows are 35 high on a phone and 60 on a tablet, with 15 between them. At width 300 on a
    // phone, w = 260: name at y 20, password at 70, login at 120.
    const float w = frame().width() - 40, row = jqIsTablet() ? 60.0f : 35.0f;
    name->setContentDisplayFrame(Rect(20, 20, w, row));
    password->setContentDisplayFrame(Rect(20, 35 + row, w, row));
    login->setFrame(Rect(20, 50 + 2 * row, w, row));
    // Two buttons share each row, with a 10 gap. On that phone, bw = (260 − 10) / 2 = 125, the
    // columns start at x 20 and 155, and the rows are 40 apart from y 175.
    const float bw = (w - 10) / 2;
    for (size_t i = 0; i < actions.size(); ++i)
        actions[i]->setFrame(Rect(20 + (i % 2) * (bw + 10), 70 + 3 * row + (i / 2) * (row + 5), bw, row));
}

} // namespace

// In the kit-services path only game is used. container, content and reopen stay null there, which
// is why frame checks reopen before using it.
struct KitDemo::Screens
{
    ChannelGame game;
    std::shared_ptr<JQContainerV> container;
    std::shared_ptr<DemoContent> content;
    std::shared_ptr<Button> reopen;
};

KitDemo::KitDemo(std::string service, bool kitServices) : service_(std::move(service)), kitServices_(kitServices) {}

KitDemo::~KitDemo()
{
    // The kit window lives to the process's end: its screens go before the toolkit's statics.
    JQBaseWindow::instance().close();
    // Drops the window's reference to the demo controller while the toolkit is still alive.
    JQBaseWindow::instance().setRootViewController(nullptr);
    ScreenOverlay::uninstall();
}

std::unique_ptr<host::GLSurface> KitDemo::makeSurface()
{
    // Pixel size is screen points times the device scale, for example 320 × 480 at scale 2 gives
    // 640 × 960. On failure the error is printed and null is returned.
    const Rect screen = Window::screenBounds();
    const float scale = host::Device::current().scale;
    std::string error;
    auto surface = host::GLSurface::create(static_cast<int>(screen.width() * scale),
                                           static_cast<int>(screen.height() * scale), &error);
    if (!surface)
        std::fprintf(stderr, "kitdemo: %s\n", error.c_str());
    else
        surface->setTitle("kitdemo");
    return surface;
}

bool KitDemo::start()
{
    surface_ = makeSurface();
    if (!surface_)
        return false;
    // The run loop is given the surface's pixel size before any window is shown.
    host::RunLoop::main().setSurfaceSize(surface_->width(), surface_->height());
    ScreenOverlay::install();
    // With a service or the kit's services, the channel game takes the game window instead of the
    // demo content, and buildScreens is not called.
    if (!service_.empty() || kitServices_) {
        screens_ = std::make_unique<Screens>();
        return screens_->game.start(service_, ScreenOverlay::install().gameWindow());
    }
    buildScreens();
    return true;
}

void KitDemo::buildScreens()
{
    // The container holding the demo content goes into a new controller. That controller becomes
    // the kit window's root only at the end, once everything is in place.
    screens_ = std::make_unique<Screens>();
    Screens& s = *screens_;
    auto controller = std::make_shared<ViewController>();
    s.container = make<JQContainerV>();
    s.container->setTitle("Demo");
    controller->view()->addSubview(s.container);
    s.content = make<DemoContent>();
    s.container->setContentView(s.content, 0);
    JQBaseWindow& window = JQBaseWindow::instance();
    // The demo has a single page, so the back button is hidden, and close just closes the kit
    // window.
    s.container->navTitle()->btnBack().setHidden(true);
    s.container->navTitle()->btnClose().addAction(ControlEvent::TouchUpInside,
                                                  [](Control&) { JQBaseWindow::instance().close(); });

    DemoContent& content = *s.content;
    // content is captured by reference; it is owned by screens_ through s.content. An empty name
    // shows a prompt and stops there. Otherwise a waiting alert appears and is replaced by an
    // information alert after 1.5 s.
    content.login->addAction(ControlEvent::TouchUpInside, [&content](Control&) {
        if (content.name->text().empty()) {
            content.name->showPrompt("Enter the account name");
            return;
        }
        JQBaseWindow::instance().displayCustomAlertViewForWatting("Logging in...");
        host::Timer::schedule(1.5, [] { JQBaseWindow::instance().displayCustomAlertViewForInfo("Welcome!"); });
    });
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"Question",
         [&content] {
             auto alert = make<JQActionAlertV>();
             alert->lblTitle().setText("Question");
             alert->lblInfo().setText("Bind a phone number to this account?");
             alert->btnLeft().setTitle("Bind");
             alert->btnRight().setTitle("Later");
             // The alert's own buttons hold these actions. A strong capture would keep the alert
             // alive through its own buttons, so the weak one lets it go once it is removed.
             std::weak_ptr<View> weak = alert;
             auto remove = [weak](Control&) {
                 if (auto a = weak.lock())
                     a->removeFromSuperview();
             };
             alert->btnLeft().addAction(ControlEvent::TouchUpInside, remove);
             alert->btnRight().addAction(ControlEvent::TouchUpInside, remove);
             alert->btnClose().addAction(ControlEvent::TouchUpInside, remove);
             JQBaseWindow::instance().rootViewController()->view()->addSubview(alert);
         }},
        {"Waiting",
         [] {
             JQBaseWindow::instance().displayCustomAlertViewForWatting("Please wait...");
             // The waiting alert is hidden again after two seconds.
             host::Timer::schedule(2.0, [] { JQBaseWindow::instance().hideCustomAlertView(); });
         }},
        {"Information", [] { JQBaseWindow::instance().displayCustomAlertViewForInfo("Saved."); }},
        {"Toast", [] { ZRHudView::iZRToast("A toast for two seconds"); }},
        {"HUD",
         [] {
             ZRHudView::showHudCaption("Loading", true);
             host::Timer::schedule(2.0, [] { ZRHudView::hideHud(); });
         }},
        {"Close window", [] { JQBaseWindow::instance().displayCustomAlertCloseWindow("Goodbye"); }},
    };
    for (const auto& [title, run] : actions) {
        auto button = JQRoundCornerButton::buttonWithRoundingCorners(CornerAll, 4);
        button->setTitle(title);
        button->setBackgroundColor(Color::rgb(255, 255, 255));
        std::function<void()> action = run;
        button->addAction(ControlEvent::TouchUpInside, [action](Control&) { action(); });
        content.actions.push_back(button);
        content.addSubview(button);
    }

    // On the game's window: a button that opens the kit window again once it is closed.
    s.reopen = make<JQHyperlinkButton>(Rect(0, 0, 200, 40));
    s.reopen->setTitle("Open the kit window");
    s.reopen->setBackgroundColor(Color::rgb(255, 255, 255));
    s.reopen->setCornerRadius(6);
    // Shows the kit window again after its close button or the "Close window" action has closed
    // it.
    s.reopen->addAction(ControlEvent::TouchUpInside, [](Control&) { JQBaseWindow::instance().show(); });
    Window& game = host::ui::ScreenOverlay::install().gameWindow();
    game.rootViewController()->view()->addSubview(s.reopen);
    game.setPassesTouchesThrough(false); // the demo has no game below to take them

    window.setRootViewController(controller);
    window.show();
}

void KitDemo::frame()
{
    const Rect screen = Window::screenBounds();
    // Runs every frame: lays out the game menu (which is empty in the demo-content path) and
    // centres the reopen button. It then clears to the game colour, lets the overlay draw the
    // windows over it, and presents.
    screens_->game.layout(screen);
    if (screens_->reopen)
        screens_->reopen->setCenter({screen.width() / 2, screen.height() / 2});
    surface_->makeCurrent();
    glViewport(0, 0, surface_->width(), surface_->height());
    glClearColor(0.12f, 0.35f, 0.4f, 1.0f); // the game's place
    glClear(GL_COLOR_BUFFER_BIT);
    // Without an overlay the frame is only the cleared colour.
    if (host::FrameOverlay* overlay = host::FrameOverlay::installed())
        overlay->drawOverFrame(surface_->width(), surface_->height());
    surface_->present();
}

// The new surface is made before the old one goes: with none left SDL's video would shut
// down, and a surface that cannot be made leaves the demo as it was instead of without one.
// The overlay and the windows on it stay; the windows lay themselves out for the orientation.
void KitDemo::turn()
{
    const host::InterfaceOrientation before = host::statusBarOrientation();
    // Portrait turns to landscape-right, and any other orientation turns back to portrait. The new
    // surface takes its size from screenBounds in that orientation.
    host::setStatusBarOrientation(before == host::InterfaceOrientation::Portrait
                                      ? host::InterfaceOrientation::LandscapeRight
                                      : host::InterfaceOrientation::Portrait);
    std::unique_ptr<host::GLSurface> next = makeSurface();
    // If no surface can be made, the old orientation and context come back, and the demo stays as
    // it was.
    if (!next) {
        host::setStatusBarOrientation(before);
        surface_->makeCurrent();
        return;
    }
    // The old context must be current while the overlay releases its GL objects, and this must
    // happen before the move destroys the old surface.
    surface_->makeCurrent();
    ScreenOverlay::install().releaseGLObjects(); // they belong to the old surface's context
    surface_ = std::move(next);
    surface_->makeCurrent();
    // The run loop learns the new pixel size, so the windows can lay themselves out for the new
    // orientation.
    host::RunLoop::main().setSurfaceSize(surface_->width(), surface_->height());
}

void KitDemo::onTouches(host::TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[])
{
    if (host::FrameOverlay* overlay = host::FrameOverlay::installed())
        overlay->onTouches(phase, count, ids, xs, ys, surface_->width(), surface_->height());
}

void KitDemo::onKey(int32_t keycode, bool down)
{
    // The t key turns the screen only while no field has the keyboard, so a typed t still reaches
    // a focused field. Every other key, and a t key-up, goes to the overlay.
    if (down && keycode == SDLK_t && !Keyboard::responder()) {
        turn();
        return;
    }
    if (host::FrameOverlay* overlay = host::FrameOverlay::installed())
        overlay->onKey(keycode, down);
}

void KitDemo::onTextInput(const char* utf8)
{
    // Text input goes to the overlay only; nothing happens when none is installed.
    if (host::FrameOverlay* overlay = host::FrameOverlay::installed())
        overlay->onTextInput(utf8);
}
