/*
 * Builds the find-login-id page: a prompt label, a phone field with a number pad and a blue next
 * button, each sized for tablet or phone. Layout stacks the label and the field as rows and puts
 * the button at the bottom, using one row of metrics for each layout case.
 */
#include "kits/channel/JQFindLoginIdV.h"

JQFindLoginIdV::JQFindLoginIdV()
{
    const bool tablet = jqIsTablet();
    // On a phone the label keeps the system's default size.
    lblBindNo_ = jqLabel("请输入绑定手机号", tablet ? 30.0f : 17.0f);
    lblBindNo_->setAccessId("JQFindLoginIdV.lblBindNo");
    btnNext_ = jqClickButton("下一步", JQButtonScheme::Blue, tablet ? 30.0f : 18.0f);
    btnNext_->setAccessId("JQFindLoginIdV.btnNext");
    // Takes the phone icon for the device kind and a number pad, with the icon side and font size
    // shared by the kit's forms.
    txtBindNo_ = jqPromptField({tablet ? "User/iPad/phone" : "User/iPhone/phone", jqFieldIconSide(), jqFieldFontSize(),
                                "", false, kJQNumberPadKeyboard});
    txtBindNo_->setAccessId("JQFindLoginIdV.txtBindNo");
    addSubview(lblBindNo_);
    addSubview(btnNext_);
    addSubview(txtBindNo_);
}

void JQFindLoginIdV::layoutSubviews()
{
    maskBottomCorners();
    // Indexed by jqLayoutCase() without a range check, so that function must return 0 to 3.
    static const JQFormMetrics table[] = {
        {20, 30, 35, 10, 40, 50},
        {90, 30, 35, 10, 40, 15},
        {50, 80, 70, 20, 70, 110},
        {80, 80, 70, 20, 70, 70},
    };
    const JQFormMetrics& m = table[jqLayoutCase()];
    jqStackRows(*this, {lblBindNo_.get(), txtBindNo_.get()}, m);
    btnNext_->setFrame(jqBottomButtonFrame(*this, m));
}
