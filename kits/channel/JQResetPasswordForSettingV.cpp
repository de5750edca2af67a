/*
 * Builds the change-password page: a title label left empty for the owner to fill, a confirm
 * button, and three password prompt fields made by one local helper. layoutSubviews puts the title
 * on the top row, stacks the fields directly under it and pins the button to the bottom, all from
 * the metrics row picked by jqLayoutCase().
 */
#include "kits/channel/JQResetPasswordForSettingV.h"

using host::ui::Rect;

JQResetPasswordForSettingV::JQResetPasswordForSettingV()
{
    const bool tablet = jqIsTablet();
    lblTitle_ = jqLabel("", tablet ? 25.0f : 13.0f);
    lblTitle_->setAccessId("JQResetPasswordForSettingV.lblTitle");
    btnRegister_ = jqClickButton("确定", JQButtonScheme::Blue, tablet ? 22.0f : 18.0f);
    btnRegister_->setAccessId("JQResetPasswordForSettingV.btnRegister");
    // The fields share icon, side and font, and differ only in placeholder and access id.
    const auto field = [](const char* placeholder, const char* id) {
        auto made =
            jqPromptField({"User/iPhone/fieldPwd.png", jqFieldIconSide(), jqFieldFontSize(), placeholder, true});
        made->setAccessId(id);
        return made;
    };
    txtCurrPwd_ = field("旧密码:5-20位(字母/数字/字符)", "JQResetPasswordForSettingV.txtCurrPwd");
    txtNewPwd_ = field("新密码:5-20位(字母/数字/字符)", "JQResetPasswordForSettingV.txtNewPwd");
    txtRePwd_ = field("再次输入新密码:5-20位(字母/数字/字符)", "JQResetPasswordForSettingV.txtRePwd");
    for (const host::ui::View::Ref& view :
         std::initializer_list<host::ui::View::Ref>{lblTitle_, btnRegister_, txtCurrPwd_, txtNewPwd_, txtRePwd_})
        addSubview(view);
}

void JQResetPasswordForSettingV::layoutSubviews()
{
    maskBottomCorners();
    // One row per layout case; jqLayoutCase() must return 0 to 3.
    static const JQFormMetrics table[] = {
        {20, 20, 40, 10, 40, 50},
        {90, 6, 35, 10, 40, 15},
        {50, 50, 80, 20, 70, 110},
        {80, 25, 80, 10, 70, 70},
    };
    const JQFormMetrics& m = table[jqLayoutCase()];
    lblTitle_->setFrame(Rect(m.inset, m.top, frame().width() - 2 * m.inset, m.rowHeight));
    // The fields start right under the title, without a gap.
    JQFormMetrics fields = m;
    // Only the copy is shifted, so the bottom button still uses the unshifted row.
    fields.top += m.rowHeight;
    jqStackRows(*this, {txtCurrPwd_.get(), txtNewPwd_.get(), txtRePwd_.get()}, fields);
    btnRegister_->setFrame(jqBottomButtonFrame(*this, m));
}
