/*
 * Hands JQCodeView its four views: the bound-phone field, the SMS code button, the code field and
 * the next button. The constructor then gives each view an access id, and layout places the code
 * rows and the button from metrics chosen for each layout case.
 */
#include "kits/channel/JQFindPassword.h"

JQFindPassword::JQFindPassword()
    : JQCodeView(jqPromptField({jqIsTablet() ? "User/iPad/phone" : "User/iPhone/phone", jqFieldIconSide(),
                                jqFieldFontSize(), "请输入绑定的手机号", false, kJQNumberPadKeyboard}),
                 jqCodeButton(""),
                 jqPromptField({"", 0, jqFieldFontSize(), "输入短信验证信息", false, kJQNumberPadKeyboard}),
                 jqClickButton("下一步", JQButtonScheme::Blue, jqIsTablet() ? 30.0f : 18.0f))
{
    txtPhoneNo().setAccessId("JQFindPassword.txtPhoneNo");
    btnMsgCode().setAccessId("JQFindPassword.btnMsgCode");
    txtMsgCode().setAccessId("JQFindPassword.txtMsgCode");
    btnNext().setAccessId("JQFindPassword.btnNext");
}

void JQFindPassword::layoutSubviews()
{
    maskBottomCorners();
    struct Metrics
    {
        JQFormMetrics form;
        float codeWidth;
    };
    // Each case adds the code button's width to the form metrics; the index from jqLayoutCase() is
    // not checked, so it must be 0 to 3.
    static const Metrics table[] = {
        {{20, 40, 35, 10, 40, 50}, 80},
        {{90, 30, 35, 20, 40, 15}, 80},
        {{50, 120, 70, 50, 70, 110}, 150},
        {{80, 80, 70, 40, 70, 70}, 150},
    };
    const Metrics& m = table[jqLayoutCase()];
    // The rows take the full width less one inset on each side: at inset 20 and width 320 they are
    // 280 wide.
    layoutCodeRows(m.form.inset, m.form.top, frame().width() - 2 * m.form.inset, m.form.rowHeight, m.codeWidth,
                   m.form.gap);
    btnNext().setFrame(jqBottomButtonFrame(*this, m.form));
}
