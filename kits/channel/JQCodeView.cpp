/*
 * Lays out the SMS code pages. JQCodeView takes its four parts from subclasses, adds them in
 * order, and arranges the phone field, code button and code field by device and orientation.
 * JQBindFormV makes the code button and the blue next button itself. It adds title, user and help
 * labels, with access ids prefixed by the page name. Its layout picks one of four metric rows by
 * jqLayoutCase, then stacks the labels, code rows, bottom button and help line.
 */
#include "kits/channel/JQCodeView.h"

#include "kits/channel/JQFoundation.h"

using host::ui::Color;
using host::ui::Rect;

JQCodeView::JQCodeView(std::shared_ptr<JQPromptTextField> phone, std::shared_ptr<host::ui::Button> code,
                       std::shared_ptr<JQPromptTextField> codeField, std::shared_ptr<JQClickButton> next)
    : txtPhoneNo_(std::move(phone)), btnMsgCode_(std::move(code)), txtMsgCode_(std::move(codeField)),
      btnNext_(std::move(next))
{
    addSubview(txtPhoneNo_);
    addSubview(btnMsgCode_);
    addSubview(txtMsgCode_);
    addSubview(btnNext_);
}

void JQCodeView::layoutCodeRows(float x, float top, float width, float height, float codeWidth, float gap)
{
    // On a phone in portrait the button gets its own row. With top t and height 35, it sits at y t
    // + 45, and the code field 10 below its bottom.
    if (!jqIsTablet() && isPortrait()) {
        txtPhoneNo_->setContentDisplayFrame(Rect(x, top, width, height));
        btnMsgCode_->setFrame(Rect(x + width - codeWidth, top + height + 10, codeWidth, height));
        txtMsgCode_->setContentDisplayFrame(Rect(x, btnMsgCode_->frame().maxY() + 10, width, height));
        return;
    }
    // Otherwise the phone field is shortened by codeWidth so the field and the button share one
    // row.
    txtPhoneNo_->setContentDisplayFrame(Rect(x, top, width - codeWidth, height));
    btnMsgCode_->setFrame(Rect(x + width - codeWidth, top, codeWidth, height));
    txtMsgCode_->setContentDisplayFrame(Rect(x, top + height + gap, width, height));
}

JQBindFormV::JQBindFormV(const char* name, std::shared_ptr<JQPromptTextField> phone,
                         std::shared_ptr<JQPromptTextField> codeField, const std::string& nextTitle)
    : JQCodeView(std::move(phone), jqCodeButton("获取验证码"), std::move(codeField),
                 jqClickButton(nextTitle, JQButtonScheme::Blue, jqIsTablet() ? 30.0f : 18.0f))
{
    const bool tablet = jqIsTablet();
    const std::string prefix = std::string(name) + ".";
    lblTitle_ = jqLabel("", tablet ? 25.0f : 13.0f);
    lblUid_ = jqLabel("", tablet ? 25.0f : 13.0f);
    lblmessage_ = jqLabel("收不到验证码请联系客服QQ:" + jqServiceNumber(), tablet ? 20.0f : 13.0f);
    lblmessage_->setTextColor(Color::rgb(128, 128, 128));
    lblmessage_->setAlignment(host::ui::TextAlignment::Center);
    lblmessage_->setNumberOfLines(0);
    lblTitle_->setAccessId(prefix + "lblTitle");
    lblUid_->setAccessId(prefix + "lblUid");
    lblmessage_->setAccessId(prefix + "lblmessage");
    txtPhoneNo().setAccessId(prefix + "txtPhoneNo");
    btnMsgCode().setAccessId(prefix + "btnMsgCode");
    txtMsgCode().setAccessId(prefix + "txtMsgCode");
    btnNext().setAccessId(prefix + "btnNext");
    addSubview(lblTitle_);
    addSubview(lblUid_);
    addSubview(lblmessage_);
}

void JQBindFormV::layoutSubviews()
{
    // The corners are masked first, as every account layout starts.
    maskBottomCorners();
    struct Metrics
    {
        JQFormMetrics form;
        float labelGap, codeWidth;
    };
    // The rows follow jqLayoutCase's order: phone portrait, phone landscape, tablet portrait,
    // tablet landscape.
    static const Metrics table[] = {
        {{20, 20, 35, 10, 40, 50}, 10, 80},
        {{90, 15, 35, 10, 40, 15}, 10, 80},
        {{50, 80, 70, 40, 70, 110}, 40, 150},
        {{80, 50, 70, 20, 70, 70}, 20, 150},
    };
    const Metrics& m = table[jqLayoutCase()];
    // E.g. a phone in portrait 320 wide: w = 320 − 2 × 20 = 280.
    const float w = frame().width() - 2 * m.form.inset, labelHeight = jqIsTablet() ? 40.0f : 18.0f;
    lblTitle_->setFrame(Rect(m.form.inset, m.form.top, w, labelHeight));
    lblUid_->setFrame(Rect(m.form.inset, lblTitle_->frame().maxY() + m.labelGap, w, labelHeight));
    // The code rows start directly under the user-name line, with no gap.
    layoutCodeRows(m.form.inset, lblUid_->frame().maxY(), w, m.form.rowHeight, m.codeWidth, m.form.gap);
    const Rect next = jqBottomButtonFrame(*this, m.form);
    btnNext().setFrame(next);
    const float help = JQFoundation::measureMutilineStringHeight(lblmessage_->text(), lblmessage_->font().size, w);
    // The help line's height is measured at width w, the bottom button's width too. It is placed
    // so its bottom ends 20 above the button's top.
    lblmessage_->setFrame(Rect(next.x(), next.y() - 20 - help, next.width(), help));
}
