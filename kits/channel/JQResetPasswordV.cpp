/*
 * Builds the new-password page of finding a password: empty labels for the phone number and the
 * title, a confirm button and two password prompt fields. layoutSubviews stacks the two labels
 * from the top with the row's gap between them. It places the two fields right under the title
 * through setContentDisplayFrame, one row plus a gap apart, and pins the button to the bottom.
 */
#include "kits/channel/JQResetPasswordV.h"

using host::ui::Rect;

JQResetPasswordV::JQResetPasswordV()
{
    const bool tablet = jqIsTablet();
    lblPhoneNo_ = jqLabel("", tablet ? 25.0f : 13.0f);
    lblPhoneNo_->setAccessId("JQResetPasswordV.lblPhoneNo");
    lblTitle_ = jqLabel("", tablet ? 25.0f : 13.0f);
    lblTitle_->setAccessId("JQResetPasswordV.lblTitle");
    btnNext_ = jqClickButton("确定", JQButtonScheme::Blue, tablet ? 30.0f : 18.0f);
    btnNext_->setAccessId("JQResetPasswordV.btnNext");
    // The second field shows the iPhone artwork on both kinds of device.
    txtPassword_ = jqPromptField(
        {tablet ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", jqFieldIconSide(), jqFieldFontSize(), "", true});
    txtPassword_->setAccessId("JQResetPasswordV.txtPassword");
    txtRepassword_ = jqPromptField({"User/iPhone/fieldPwd", jqFieldIconSide(), jqFieldFontSize(), "", true});
    txtRepassword_->setAccessId("JQResetPasswordV.txtRepassword");
    for (const host::ui::View::Ref& view :
         std::initializer_list<host::ui::View::Ref>{lblPhoneNo_, lblTitle_, btnNext_, txtPassword_, txtRepassword_})
        addSubview(view);
}

void JQResetPasswordV::layoutSubviews()
{
    maskBottomCorners();
    struct Metrics
    {
        JQFormMetrics form;
        float labelHeight;
    };
    // Each row adds a label height to the form metrics; jqLayoutCase() must return 0 to 3.
    static const Metrics table[] = {
        {{20, 30, 35, 15, 40, 50}, 18},
        {{90, 20, 35, 10, 40, 15}, 18},
        {{50, 80, 70, 40, 70, 110}, 40},
        {{80, 60, 70, 20, 70, 70}, 40},
    };
    const Metrics& m = table[jqLayoutCase()];
    const float x = m.form.inset, w = frame().width() - 2 * x;
    lblPhoneNo_->setFrame(Rect(x, m.form.top, w, m.labelHeight));
    lblTitle_->setFrame(Rect(x, lblPhoneNo_->frame().maxY() + m.form.gap, w, m.labelHeight));
    // The first field starts at the title's bottom with no gap. The second is offset by one row
    // height plus the gap, so with a row of 40 and a gap of 10 its top is 50 below the first
    // field's.
    const Rect first(x, lblTitle_->frame().maxY(), w, m.form.rowHeight);
    txtPassword_->setContentDisplayFrame(first);
    txtRepassword_->setContentDisplayFrame(first.offset(0, m.form.rowHeight + m.form.gap));
    btnNext_->setFrame(jqBottomButtonFrame(*this, m.form));
}
