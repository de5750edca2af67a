/*
 * Builds the upgrade page's name field, password field and confirm button, taking tablet or phone
 * sizes and images for each. It lays the fields out from one row of a four-row metrics table
 * chosen by the layout case. The accessors and textFields() hand these same views to callers and
 * to JQAccountView.
 */
#include "kits/channel/JQGameBindV.h"

JQGameBindV::JQGameBindV()
{
    const bool tablet = jqIsTablet();
    const char* folder = tablet ? "User/iPad/" : "User/iPhone/";
    btnLog_ = jqClickButton("确认", JQButtonScheme::Blue, tablet ? 22.0f : 18.0f);
    btnLog_->setAccessId("JQGameBindV.btnLog");
    txtName_ = jqPromptField({std::string(folder) + "fieldName", jqFieldIconSide(), jqFieldFontSize(), "8062通行证"});
    txtName_->setAccessId("JQGameBindV.txtName");
    txtPwd_ =
        jqPromptField({std::string(folder) + "fieldPwd", jqFieldIconSide(), jqFieldFontSize(), "请输入密码", true});
    txtPwd_->setAccessId("JQGameBindV.txtPwd");
    addSubview(btnLog_);
    addSubview(txtName_);
    addSubview(txtPwd_);
}

void JQGameBindV::layoutSubviews()
{
    maskBottomCorners();
    static const JQFormMetrics table[] = {
        {20, 50, 35, 25, 40, 50},
        {90, 30, 35, 20, 40, 15},
        {50, 120, 70, 50, 70, 110},
        {80, 80, 70, 40, 70, 70},
    };
    // jqLayoutCase() indexes the four-row table directly, so it must return 0 to 3.
    const JQFormMetrics& m = table[jqLayoutCase()];
    jqStackRows(*this, {txtName_.get(), txtPwd_.get()}, m);
    btnLog_->setFrame(jqBottomButtonFrame(*this, m));
}
