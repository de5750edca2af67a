/*
 * Builds the invitation-code card and lays it out for tablet or phone. The constructor creates the
 * grey title label, a blue left button, a red right button and the prompt field, and adds them as
 * subviews. layoutSubviews stretches the view over its superview, centres a fixed-size card in it
 * and places the title, field and buttons relative to that card. draw paints the dim background
 * through View::draw and then the panel at the card frame that the last layout stored, so the card
 * follows whatever layoutSubviews computed most recently.
 */
#include "kits/channel/JQTextAlertView.h"

#include "kits/channel/JQActionAlertV.h"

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
    // The tablet card is 660×435 and exactly centred; the phone card is 290×205 and sits 20 points
    // above centre. For example, a 375×667 phone view gives x = (375 − 290) / 2 = 42.5 and y =
    // (667 − 205) / 2 − 20 = 211.
    containerFrame_ =
        tablet ? Rect((w - 660) / 2, (h - 435) / 2, 660, 435) : Rect((w - 290) / 2, (h - 205) / 2 - 20, 290, 205);
    const Rect& c = containerFrame_;
    const Rect title(c.x(), c.y() + (tablet ? 30 : 8), c.width(), tablet ? 40 : 20);
    lblTitle_->setFrame(title);
    // The field is placed from the title's frame rather than the card's: on a phone it is inset 30
    // on each side, starts 60 below the title's top and is 35 high.
    txtinfo_->setContentDisplayFrame(tablet ? Rect(title.x() + 70, title.y() + 120, c.width() - 140, 70)
                                            : Rect(title.x() + 30, title.y() + 60, c.width() - 60, 35));
    jqLayoutAlertButtons(*btnLeft_, *btnRight_, containerFrame_, frame().width(), tablet);
}

void JQTextAlertView::draw(host::ui::Canvas& canvas)
{
    View::draw(canvas);
    // The panel helper is told whether the title currently has text.
    jqDrawAlertPanel(canvas, containerFrame_, jqIsTablet(), !lblTitle_->text().empty());
}
