/*
 * Hosts one content view at a time under a navigation title view and a small version label, laying
 * all three out from the superview's bounds with margins chosen for tablet, phone portrait or
 * phone landscape. setContentView swaps the content, decides whether the version label shows and
 * can animate a push. The keyboard observers registered in the constructor lift the whole
 * container by the part of the keyboard that would cover the edited field, found through
 * JQContainerSubviewProtocol. The hide observer puts the origin back at zero, and a tap on the
 * container resigns the edited field.
 */
#include "kits/channel/JQContainerV.h"

#include <cstring>

#include "host/Accelerometer.h"
#include "host/DeviceFacts.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQKitLayout.h"

using host::ui::Color;
using host::ui::Rect;

namespace {

// Reads the status bar orientation at each call, so layout and keyboard handling follow the
// current rotation; both portrait orientations count.
bool isPortrait()
{
    const host::InterfaceOrientation o = host::statusBarOrientation();
    return o == host::InterfaceOrientation::Portrait || o == host::InterfaceOrientation::PortraitUpsideDown;
}

// Content views that show the version label below the title.
bool showsVersion(const host::ui::View* view)
{
    // Compares the runtime class name text, so only these two exact names match; a null view gives
    // false and the label stays hidden.
    return view &&
           (std::strcmp(view->className(), "JQLoginV") == 0 || std::strcmp(view->className(), "JQSetUpUserV") == 0);
}

} // namespace

JQContainerV::JQContainerV()
    : verlable_(host::ui::make<host::ui::Label>()), navTitle_(host::ui::make<JQNavigationTitleV>())
{
    verlable_->setText(std::string("v") + kJQSDKVersion);
    verlable_->setTextColor(Color::rgb(128, 128, 128));
    verlable_->setFont(host::ui::Font::system(jqIsTablet() ? 12.0f : 10.0f));
    verlable_->setAdjustsFontSizeToFit(true); // its frame is lower than a line of that font
    verlable_->setAccessId("JQContainerV.verlable");
    // Stays hidden until setContentView shows a view that wants it.
    verlable_->setHidden(true);
    navTitle_->setAccessId("JQContainerV.navTitle");
    addSubview(navTitle_);
    addSubview(verlable_);
    // Both observers capture this, so the destructor must remove both tokens; otherwise a later
    // keyboard event would call into a destroyed container.
    showToken_ = host::ui::Keyboard::addObserver(
        host::ui::KeyboardEvent::WillShow, [this](const host::ui::KeyboardInfo& info) { keyboardWillShow(info); });
    hideToken_ = host::ui::Keyboard::addObserver(
        host::ui::KeyboardEvent::WillHide, [this](const host::ui::KeyboardInfo& info) { keyboardWillHide(info); });
}

JQContainerV::~JQContainerV()
{
    host::ui::Keyboard::removeObserver(showToken_);
    host::ui::Keyboard::removeObserver(hideToken_);
}

void JQContainerV::setTitle(const std::string& text)
{
    navTitle_->lblTitle().setText(text);
    navTitle_->setNeedsLayout();
}

void JQContainerV::addBackBtnClickedTarget(host::ui::Control::Action action)
{
    navTitle_->btnBack().addAction(host::ui::ControlEvent::TouchUpInside, std::move(action));
}

void JQContainerV::setNavTitle(const std::shared_ptr<JQNavigationTitleV>& title)
{
    // A null title, or the one already in place, changes nothing; otherwise the old one leaves the
    // view tree and the new one goes to index 0, beneath the content and the label.
    if (!title || title == navTitle_)
        return;
    navTitle_->removeFromSuperview();
    navTitle_ = title;
    insertSubview(navTitle_, 0);
    setNeedsLayout();
}

void JQContainerV::setContentView(const std::shared_ptr<host::ui::View>& view, int transitionType)
{
    // The new view is held before the old one goes, so setting the same view keeps it.
    const std::shared_ptr<host::ui::View> keep = view;
    if (vContent_)
        vContent_->removeFromSuperview();
    vContent_ = keep;
    if (vContent_)
        insertSubview(vContent_, subviews().size() > 0 ? 1 : 0);
    setNeedsLayout();
    verlable_->setHidden(!showsVersion(vContent_.get()));
    // The new content was inserted below the label's position, but this keeps the label on top in
    // every case.
    bringSubviewToFront(verlable_.get());
    // Any value other than 0 or 1 pushes from the right; the push lasts 0.3 seconds.
    if (transitionType != 0)
        addTransition({"push", transitionType == 1 ? "fromLeft" : "fromRight", 0.3f});
}

JQContainerSubviewProtocol* JQContainerV::content() const
{
    // Null when there is no content or the content does not implement the protocol; callers then
    // act as if no field is being edited.
    return dynamic_cast<JQContainerSubviewProtocol*>(vContent_.get());
}

void JQContainerV::hideKeyboard()
{
    if (JQContainerSubviewProtocol* c = content())
        if (host::ui::View* field = c->findFirstResponder())
            field->resignFirstResponder();
}

void JQContainerV::layoutSubviews()
{
    // Fills the superview from its origin, which also returns the frame to y 0 if a keyboard lift
    // is in effect when layout runs.
    if (superview()) {
        const Rect area = superview()->bounds();
        setFrame(Rect(0, 0, area.width(), area.height()));
    }
    const float w = frame().width(), h = frame().height();
    const bool tablet = jqIsTablet(), portrait = isPortrait();
    Rect title;
    float bottomMargin;
    // Worked case, a phone in portrait at 320 by 568: the title (10, 30, 300, 60) ends at y 90, so
    // the content gets (10, 90, 300, 568 - 90 - 30 = 448).
    if (tablet) {
        title = Rect(45, 50, w - 90, 100);
        bottomMargin = 50;
    } else if (portrait) {
        title = Rect(10, 30, w - 20, 60);
        bottomMargin = 30;
    } else {
        title = Rect(18, 10, w - 36, 50);
        bottomMargin = 10;
    }
    navTitle_->setFrame(title);
    if (vContent_)
        vContent_->setFrame(Rect(title.x(), title.maxY(), title.width(), h - title.maxY() - bottomMargin));
    // The label is centred by half its width and placed from the title's height, not its bottom
    // edge: in that phone case x = (320 - 15) / 2 = 152.5 and y = 60 + 15 = 75.
    if (tablet)
        verlable_->setFrame(Rect((w - 20) / 2, title.height() + 30, 40, 20));
    else if (portrait)
        verlable_->setFrame(Rect((w - 15) / 2, title.height() + 15, 30, 10));
    else
        verlable_->setFrame(Rect((w - 15) / 2, title.height() - 4, 30, 10));
    const std::string system = host::DeviceFacts::systemVersion();
    // Only the first character is tested, so any version text that starts with a digit from 0 to 5
    // asks the content to lay itself out again.
    if (vContent_ && !system.empty() && system[0] >= '0' && system[0] <= '5')
        vContent_->setNeedsLayout();
}

void JQContainerV::keyboardWillShow(const host::ui::KeyboardInfo& info)
{
    // In landscape the shorter side of the keyboard's end frame is taken as its height.
    const float k = isPortrait() ? info.endFrame.height() : std::min(info.endFrame.width(), info.endFrame.height());
    float bottom = 0.0f;
    if (JQContainerSubviewProtocol* c = content()) {
        const Rect field = c->findFirstResponderRect();
        // A zero rectangle means nothing is being edited; bottom then stays 0, so the container
        // moves only when the keyboard is taller than the container.
        if (!field.isZero())
            bottom = field.maxY();
    }
    const float h = frame().height();
    // Example: height 568, field bottom 450, keyboard 216. The free space of 118 is less than 216,
    // so the frame moves to y = 118 - 216 = -98 and the field's bottom meets the keyboard's top.
    if (k <= h - bottom)
        return;
    // No animation on this host: the frame takes the end position at once.
    setFrame(Rect(frame().x(), (h - bottom) - k, frame().width(), h));
}

void JQContainerV::keyboardWillHide(const host::ui::KeyboardInfo&)
{
    // Only the origin is restored; the size is kept.
    setFrame(Rect(0, 0, frame().width(), frame().height()));
}
