/*
 * Builds the registration form. The constructor makes the register button and the user-name and
 * two password prompt fields. layoutSubviews stacks the fields with jqStackRows and pins the
 * button with jqBottomButtonFrame.
 */
#include "kits/channel/JQRegisterV.h"

JQRegisterV::JQRegisterV()
{
    const float side = jqFieldIconSide(), font = jqFieldFontSize();
    btnRegister_ = jqClickButton("注册", JQButtonScheme::Red, jqIsTablet() ? 22.0f : 18.0f);
    btnRegister_->setAccessId("JQRegisterV.btnRegister");
    txtUid_ = jqPromptField({"User/iPhone/fieldName", side, font, "用户名:5-20位(字母/数字/下划线)"});
    txtUid_->setAccessId("JQRegisterV.txtUid");
    txtFirstPwd_ = jqPromptField({"User/iPhone/fieldPwd", side, font, "输入密码:5-20位(字母/数字/字符)", true});
    txtFirstPwd_->setAccessId("JQRegisterV.txtFirstPwd");
    txtSecondPwd_ = jqPromptField({"User/iPhone/fieldPwd", side, font, "确认密码:5-20位(字母/数字/字符)", true});
    txtSecondPwd_->setAccessId("JQRegisterV.txtSecondPwd");
    addSubview(btnRegister_);
    addSubview(txtUid_);
    addSubview(txtFirstPwd_);
    addSubview(txtSecondPwd_);
}

void JQRegisterV::layoutSubviews()
{
    maskBottomCorners();
    // One row per layout case; jqLayoutCase() must return 0 to 3, and the same row drives both the
    // stacked fields and the bottom button.
    static const JQFormMetrics table[] = {
        {20, 35, 50, 15, 40, 50},
        {90, 15, 45, 10, 40, 15},
        {50, 50, 80, 20, 70, 110},
        {80, 40, 80, 10, 70, 70},
    };
    const JQFormMetrics& m = table[jqLayoutCase()];
    jqStackRows(*this, {txtUid_.get(), txtFirstPwd_.get(), txtSecondPwd_.get()}, m);
    btnRegister_->setFrame(jqBottomButtonFrame(*this, m));
}
