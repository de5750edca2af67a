/*
 * Builds the container's title bar from a logo, a title label and back and close buttons. Images,
 * font and sizes follow the device type, which is read once at construction and kept. Layout
 * measures the title on one line and centres the logo and title together, with the buttons
 * vertically centred at either edge. Drawing adds a grey line along the bottom edge over the base
 * drawing.
 */
#include "kits/channel/JQNavigationTitleV.h"

#include "host/ui/Canvas.h"
#include "kits/channel/JQFoundation.h"
#include "kits/channel/JQKitLayout.h"
#include "kits/channel/JQResourceHandle.h"

using host::ui::Color;
using host::ui::Rect;

JQNavigationTitleV::JQNavigationTitleV()
    : imgvLogo_(host::ui::make<host::ui::ImageView>()), deviceType_(JQDeviceHandle::deviceType()),
      lblTitle_(host::ui::make<host::ui::Label>()), btnBack_(host::ui::make<host::ui::Button>()),
      btnClose_(host::ui::make<host::ui::Button>())
{
    // Device type 2 is taken as a tablet here. The stored value also picks the layout branch, so
    // images and geometry always match.
    const bool tablet = deviceType_ == 2;
    setBackgroundColor(Color::rgb(255, 255, 255));
    imgvLogo_->setImage(JQResourceHandle::imageAt(tablet ? "User/iPad/logo" : "User/iPhone/logo"));
    imgvLogo_->setAccessId("JQNavigationTitleV.logo");
    lblTitle_->setTextColor(Color::rgb(128, 128, 128));
    lblTitle_->setFont(host::ui::Font::system(tablet ? 28.0f : 17.0f));
    lblTitle_->setAccessId("JQNavigationTitleV.lblTitle");
    btnBack_->setBackgroundImage(JQResourceHandle::imageAt(tablet ? "User/iPad/goback" : "User/iPhone/goback"));
    btnBack_->setAccessId("JQNavigationTitleV.btnBack");
    // Both device classes use the same close image.
    btnClose_->setBackgroundImage(JQResourceHandle::imageAt("User/Common/rowDelete"));
    btnClose_->setAccessId("JQNavigationTitleV.btnClose");
    addSubview(imgvLogo_);
    addSubview(lblTitle_);
    addSubview(btnBack_);
    addSubview(btnClose_);
}

void JQNavigationTitleV::layoutSubviews()
{
    const float w = frame().width(), h = frame().height();
    // Only the top corners are rounded; the mask clips the content to that shape.
    setCornerRadius(3);
    setRoundedCorners(host::ui::CornerTopLeft | host::ui::CornerTopRight);
    setClipsToBounds(true);
    float logoW, logoH;
    // Tablet: the back button is 40 by 30 at x 30, and the close button is 40 by 40 ending 30
    // points from the right edge. Phone: 25 by 20 at x 15, and 25 by 25 ending 15 from the right.
    if (deviceType_ == 2) {
        btnBack_->setFrame(Rect(30, (h - 30) / 2, 40, 30));
        btnClose_->setFrame(Rect(w - 70, (h - 40) / 2, 40, 40));
        logoW = 176, logoH = 44;
    } else {
        btnBack_->setFrame(Rect(15, (h - 20) / 2, 25, 20));
        btnClose_->setFrame(Rect(w - 40, (h - 25) / 2, 25, 25));
        logoW = 102, logoH = 25;
    }
    // The title's single-line width at its font size. With a phone bar 375 wide and t = 60, logoX
    // = (375-(60+102+4))/2 = 104.5 and the title starts at 104.5+106 = 210.5.
    const float t = JQFoundation::measureSinglelineStringWidth(lblTitle_->text(), lblTitle_->font().size);
    const float logoX = (w - (t + logoW + 4)) / 2;
    imgvLogo_->setFrame(Rect(logoX, (h - logoH) / 2 - 1, logoW, logoH));
    // The title label spans the full height of the bar.
    lblTitle_->setFrame(Rect(logoX + logoW + 4, 0, t, h));
}

void JQNavigationTitleV::draw(host::ui::Canvas& canvas)
{
    View::draw(canvas);
    // The line along the bottom edge; the half below the edge is clipped as on the device.
    canvas.fillRect(Rect(0, frame().height() - 0.5f, frame().width(), 1), Color::rgb(199, 199, 199));
}
