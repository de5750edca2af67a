#include "kits/channel/JQTextAlertView.h"

#include "host/ui/Canvas.h"
#include "kits/channel/JQFoundation.h"

using host::ui::Color;
using host::ui::Rect;

JQTextAlertView::JQTextAlertView()
{
    const bool tablet = jqIsTablet();
    setFlexibleSize(true);
    setBackgroundColor(Color::rgb(0, 0, 0, 0.5f));
    lblTitle_ = jqLabel("", tablet ? 30.0f : 17.0f);
    lblTitle_->setTextColor(Color::rgb(128, 128, 128));
    lblTitle_->setAlignment(host::ui::TextAlignment::Center);
    lblTitle_->setAccessId("JQTextAlertView.lblTitle");
    const float buttonFont = tablet ? 25.0f : 16.0f;
    btnLeft_ = jqClickButton("", JQButtonScheme::Blue, buttonFont);
    btnLeft_->setAccessId("JQTextAlertView.btnLeft");
    btnRight_ = jqClickButton("", JQButtonScheme::Red, buttonFont);
    btnRight_->setAccessId("JQTextAlertView.btnRight");
    txtinfo_ = jqPromptField({"", 0, jqFieldFontSize(), "请输入您的邀请码"});
    txtinfo_->setAccessId("JQTextAlertView.txtinfo");
    addSubview(lblTitle_);
    addSubview(btnLeft_);
    addSubview(btnRight_);
    addSubview(txtinfo_);
}

void JQTextAlertView::layoutSubviews()
{
    if (superview()) {
        const Rect area = superview()->bounds();
        setFrame(Rect(0, 0, area.width(), area.height()));
    }
    const bool tablet = jqIsTablet();
    const float w = frame().width(), h = frame().height();
    containerFrame_ = tablet ? Rect((w - 660) / 2, (h - 435) / 2, 660, 435)
                             : Rect((w - 290) / 2, (h - 205) / 2 - 20, 290, 205);
    const Rect& c = containerFrame_;
    const Rect title(c.x(), c.y() + (tablet ? 30 : 8), c.width(), tablet ? 40 : 20);
    lblTitle_->setFrame(title);
    txtinfo_->setContentDisplayFrame(tablet ? Rect(title.x() + 70, title.y() + 120, c.width() - 140, 70)
                                            : Rect(title.x() + 30, title.y() + 60, c.width() - 60, 35));
    layoutButtons(tablet);
}

void JQTextAlertView::layoutButtons(bool tablet)
{
    const Rect& c = containerFrame_;
    const float bh = tablet ? 50.0f : 30.0f;
    const float y = c.maxY() - (tablet ? 30.0f : 10.0f) - bh;
    const float m = tablet ? 160.0f : 100.0f;
    if (btnRight_->isHidden()) {
        btnLeft_->setFrame(Rect(c.x() + (c.width() - m) / 2, y, m, bh));
        return;
    }
    const float title = JQFoundation::measureSinglelineStringWidth(btnLeft_->title(), btnLeft_->font());
    if (title < m) {
        const float leftX = c.x() + (tablet ? 80.0f : 30.0f);
        btnLeft_->setFrame(Rect(leftX, y, m, bh));
        btnRight_->setFrame(Rect(frame().width() - leftX - m, y, m, bh));
        return;
    }
    const float width = title + (tablet ? 20.0f : 8.0f), between = tablet ? 40.0f : 10.0f;
    const float leftX = c.x() + (c.width() - 2 * width - between) / 2;
    btnLeft_->setFrame(Rect(leftX, y, width, bh));
    btnRight_->setFrame(Rect(leftX + width + between, y, width, bh));
}

void JQTextAlertView::draw(host::ui::Canvas& canvas)
{
    View::draw(canvas);
    const bool tablet = jqIsTablet();
    const float r = tablet ? 6.0f : 3.0f, header = tablet ? 100.0f : 35.0f;
    const Rect& c = containerFrame_;
    canvas.fillRect(Rect(c.x(), c.y(), c.width(), header), Color::rgb(255, 255, 255), r,
                    host::ui::CornerTopLeft | host::ui::CornerTopRight);
    canvas.fillRect(Rect(c.x(), c.y() + header, c.width(), c.height() - header), Color::rgb(238, 238, 238), r,
                    host::ui::CornerBottomLeft | host::ui::CornerBottomRight);
    canvas.fillRect(Rect(c.x(), c.y() + header, c.width(), 1), Color::rgb(209, 209, 209));
}
