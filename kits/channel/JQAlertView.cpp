/*
 * Shows the blocking overlay box: a dark rounded box holding a spinner, which animates from
 * construction on, and a white wrapping label. setInfo records the text and mode and asks for
 * layout. Each layout pass fills the superview, centres the box and places the spinner and text by
 * that mode.
 */
#include "kits/channel/JQAlertView.h"

#include "kits/channel/JQKitLayout.h"

using host::ui::Color;
using host::ui::Rect;

JQAlertView::JQAlertView()
    : imgvAlertBg_(host::ui::make<host::ui::View>()),
      act_(host::ui::make<host::ui::ActivityIndicator>(host::ui::ActivityIndicator::Style::WhiteLarge)),
      lblInfo_(host::ui::make<host::ui::Label>())
{
    setFlexibleSize(true);
    imgvAlertBg_->setBackgroundColor(Color::rgb(0, 0, 0, 0.8f));
    imgvAlertBg_->setCornerRadius(6);
    imgvAlertBg_->setAccessId("JQAlertView.box");
    addSubview(imgvAlertBg_);
    act_->startAnimating();
    act_->setAccessId("JQAlertView.act");
    imgvAlertBg_->addSubview(act_);
    lblInfo_->setTextColor(Color::rgb(255, 255, 255));
    lblInfo_->setAlignment(host::ui::TextAlignment::Center);
    lblInfo_->setNumberOfLines(0);
    lblInfo_->setAccessId("JQAlertView.lblInfo");
    imgvAlertBg_->addSubview(lblInfo_);
}

void JQAlertView::setInfo(const std::string& text, bool isForWait)
{
    lblInfo_->setText(text);
    isForWait_ = isForWait;
    // The mode takes effect only at the next layout pass, which is where the spinner is shown or
    // hidden.
    setNeedsLayout();
}

void JQAlertView::layoutSubviews()
{
    if (superview()) {
        const Rect area = superview()->bounds();
        setFrame(Rect(0, 0, area.width(), area.height()));
    }
    const bool tablet = jqIsTablet();
    const float spinner = tablet ? 42.5f : 28.0f;
    const float boxW = tablet ? 240.0f : 150.0f, boxH = tablet ? 176.0f : 110.0f;
    const float unit = tablet ? 80.0f : 40.0f;
    lblInfo_->setFont(host::ui::Font::system(tablet ? 24.0f : 13.0f));
    imgvAlertBg_->setFrame(Rect((frame().width() - boxW) / 2, (frame().height() - boxH) / 2, boxW, boxH));
    // The spinner is centred at a quarter of the box height plus 10. On a phone: 110 / 4 + 10 =
    // 37.5, so its frame starts at y 37.5 − 14 = 23.5.
    act_->setFrame(Rect(boxW / 2 - spinner / 2, boxH / 4 + 10 - spinner / 2, spinner, spinner));
    act_->setHidden(!isForWait_);
    if (isForWait_) {
        // While waiting, the text is one unit high, centred at three quarters of the box: on a
        // phone 82.5 − 20 = 62.5, 40 tall. Otherwise it is two units high, centred in the box.
        lblInfo_->setFrame(Rect(3, boxH * 3 / 4 - unit / 2, boxW - 6, unit));
    } else {
        lblInfo_->setFrame(Rect(3, boxH / 2 - unit, boxW - 6, 2 * unit));
    }
}
