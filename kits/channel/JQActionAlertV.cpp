/*
 * Builds, lays out and draws the question alert. The constructor sets fonts and colours by device
 * kind and adds the title, text, two push buttons and close button. Each layout pass fills the
 * superview, centres a fixed-size panel, stores it in containerFrame_ and places the labels and
 * close button around it. It then hands the push buttons to jqLayoutAlertButtons. draw paints the
 * panel from that stored rectangle, so a draw before the first layout uses a default-constructed
 * Rect. The two free functions take the panel as a parameter and keep no state of their own.
 */
#include "kits/channel/JQActionAlertV.h"

#include "host/ui/Canvas.h"
#include "kits/channel/JQFoundation.h"
#include "kits/channel/JQKitLayout.h"
#include "kits/channel/JQResourceHandle.h"

using host::ui::Color;
using host::ui::Rect;

namespace {

// Both push buttons differ only in colour. Offset 3 with offtype 3 makes JQClickButton's layout
// lift the face 3 points above the shadow colour, and the corners are rounded by 4.
void styleButton(JQClickButton& button, const Color& face, const Color& shadow)
{
    button.setBackgroundColor(face);
    button.setShadowColor(shadow);
    button.setOffset(3);
    button.setOfftype(3);
    button.setCornerRadiusValue(4);
}

} // namespace

JQActionAlertV::JQActionAlertV()
    : lblTitle_(host::ui::make<host::ui::Label>()), lblInfo_(host::ui::make<host::ui::Label>()),
      btnLeft_(host::ui::make<JQClickButton>()), btnRight_(host::ui::make<JQClickButton>()),
      btnClose_(host::ui::make<host::ui::Button>())
{
    // Fonts are fixed here from the device kind once; layoutSubviews reads jqIsTablet again for
    // the frames.
    const bool tablet = jqIsTablet();
    // Half-transparent black dims whatever lies beneath the whole view; the panel itself is
    // painted in draw, not by a subview.
    setBackgroundColor(Color::rgb(0, 0, 0, 0.5f));
    setFlexibleSize(true);
    lblTitle_->setTextColor(Color::rgb(128, 128, 128));
    lblTitle_->setAlignment(host::ui::TextAlignment::Center);
    lblTitle_->setFont(host::ui::Font::system(tablet ? 30.0f : 17.0f));
    lblTitle_->setAccessId("JQActionAlertV.lblTitle");
    lblInfo_->setTextColor(Color::rgb(128, 128, 128));
    lblInfo_->setAlignment(host::ui::TextAlignment::Center);
    // Zero lines lets the information text wrap over as many lines as its frame allows.
    lblInfo_->setNumberOfLines(0);
    lblInfo_->setFont(host::ui::Font::system(tablet ? 30.0f : 14.0f));
    lblInfo_->setAccessId("JQActionAlertV.lblInfo");
    styleButton(*btnLeft_, Color::rgb(42, 133, 210), Color::rgb(29, 90, 144));
    styleButton(*btnRight_, Color::rgb(231, 76, 60), Color::rgb(161, 35, 30));
    btnLeft_->setFont(tablet ? 25.0f : 16.0f);
    btnRight_->setFont(tablet ? 25.0f : 16.0f);
    btnLeft_->setAccessId("JQActionAlertV.btnLeft");
    btnRight_->setAccessId("JQActionAlertV.btnRight");
    btnClose_->setBackgroundImage(
        JQResourceHandle::imageAt(tablet ? "User/iPad/messageclose" : "User/iPhone/messageclose"));
    btnClose_->setAccessId("JQActionAlertV.btnClose");
    addSubview(lblTitle_);
    addSubview(lblInfo_);
    addSubview(btnLeft_);
    addSubview(btnRight_);
    addSubview(btnClose_);
}

void JQActionAlertV::layoutSubviews()
{
    // Without a superview the view keeps the frame it has, and the panel is centred in that.
    if (superview()) {
        const Rect area = superview()->bounds();
        setFrame(Rect(0, 0, area.width(), area.height()));
    }
    const bool tablet = jqIsTablet();
    // On a phone in a 568 × 320 view the panel lands at ((568 − 290) / 2, (320 − 205) / 2) = (139,
    // 57.5), 290 × 205.
    const float pw = tablet ? 660.0f : 290.0f, ph = tablet ? 435.0f : 205.0f;
    const Rect p((frame().width() - pw) / 2, (frame().height() - ph) / 2, pw, ph);
    containerFrame_ = p;
    if (tablet) {
        // The close button straddles the panel's top-right corner. On a tablet it starts 25 inside
        // the right edge and 10 above the top, so 10 of its 35 points stick out on the right.
        btnClose_->setFrame(Rect(p.x() + p.width() - 25, p.y() - 10, 35, 35));
        lblTitle_->setFrame(Rect(p.x(), p.y() + 30, p.width(), 40));
        // The information label spans the whole panel height with side insets, so its frame
        // overlaps the title and button areas.
        lblInfo_->setFrame(Rect(p.x() + 30, p.y(), p.width() - 60, p.height()));
    } else {
        btnClose_->setFrame(Rect(p.x() + p.width() - 15, p.y() - 5, 20, 20));
        lblTitle_->setFrame(Rect(p.x(), p.y() + 8, p.width(), 20));
        lblInfo_->setFrame(Rect(p.x() + 20, p.y(), p.width() - 40, p.height()));
    }
    // The view's width is passed, not the panel's, because the two-button pair is mirrored about
    // the view's centre, which is also the centred panel's centre.
    jqLayoutAlertButtons(*btnLeft_, *btnRight_, containerFrame_, frame().width(), tablet);
}

void jqLayoutAlertButtons(JQClickButton& left, JQClickButton& right, const Rect& p, float viewWidth, bool tablet)
{
    const float bh = tablet ? 50.0f : 30.0f, gap = tablet ? 30.0f : 10.0f;
    const float minWidth = tablet ? 160.0f : 100.0f, between = tablet ? 40.0f : 10.0f;
    const float inset = tablet ? 80.0f : 30.0f;
    // Buttons sit gap above the panel's bottom. For the phone panel above: 57.5 + 205 − 30 − 10 =
    // 222.5.
    const float y = p.y() + p.height() - bh - gap;
    // With the right button hidden, the left one alone gets the minimum width, centred in the
    // panel.
    if (right.isHidden()) {
        left.setFrame(Rect(p.x() + (p.width() - minWidth) / 2, y, minWidth, bh));
        return;
    }
    // Only the left title is measured; both buttons get the width derived from it.
    const float l = JQFoundation::measureSinglelineStringWidth(left.title(), left.font());
    if (l < minWidth) {
        const float leftX = p.x() + inset;
        left.setFrame(Rect(leftX, y, minWidth, bh));
        // The right button mirrors the left about the view's centre. Phone example: leftX = 139 +
        // 30 = 169, right x = 568 − 169 − 100 = 299, ending 30 inside the panel's right edge at
        // 399.
        right.setFrame(Rect(viewWidth - leftX - minWidth, y, minWidth, bh));
    } else {
        // For a left title of 120 on a phone, w = 128 and leftX = 139 + (290 − 256 − 10) / 2 =
        // 151; the right button starts at 151 + 128 + 10 = 289.
        const float w = l + (tablet ? 20.0f : 8.0f);
        const float leftX = p.x() + (p.width() - 2 * w - between) / 2;
        left.setFrame(Rect(leftX, y, w, bh));
        right.setFrame(Rect(leftX + w + between, y, w, bh));
    }
}

void JQActionAlertV::draw(host::ui::Canvas& canvas)
{
    // The base draw comes first so the panel paints over the view's own dimmed background.
    View::draw(canvas);
    jqDrawAlertPanel(canvas, containerFrame_, jqIsTablet());
}

void jqDrawAlertPanel(host::ui::Canvas& canvas, const Rect& p, bool tablet, bool withHeader)
{
    const float r = tablet ? 6.0f : 3.0f;
    if (!withHeader) {
        // Without a header the whole panel is one grey fill with all four corners rounded.
        canvas.fillRect(p, Color::rgb(238, 238, 238), r);
        return;
    }
    // The white header is 100 tall on a tablet and 35 on a phone; the grey body fills the rest of
    // the panel.
    const float header = tablet ? 100.0f : 35.0f;
    canvas.fillRect(Rect(p.x(), p.y(), p.width(), header), Color::rgb(255, 255, 255), r,
                    host::ui::CornerTopLeft | host::ui::CornerTopRight);
    canvas.fillRect(Rect(p.x(), p.y() + header, p.width(), p.height() - header), Color::rgb(238, 238, 238), r,
                    host::ui::CornerBottomLeft | host::ui::CornerBottomRight);
    // A 1-point line centred on the seam, half over the header and half over the body, drawn last
    // so it lies over both fills.
    canvas.fillRect(Rect(p.x(), p.y() + header - 0.5f, p.width(), 1), Color::rgb(209, 209, 209));
}
