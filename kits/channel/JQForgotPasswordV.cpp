/*
 * Builds the account-help page: two icon buttons with captions, placed on a panel by
 * jqLayoutIconPanel, and a centred grey help line at the bottom. Layout stores the panel's frame
 * and draw paints the white panel there after the base view has drawn, so the panel follows
 * whatever frame the last layout left.
 */
#include "kits/channel/JQForgotPasswordV.h"

#include "kits/channel/JQIconPanel.h"

using host::ui::Color;
using host::ui::Rect;

JQForgotPasswordV::JQForgotPasswordV()
{
    const bool tablet = jqIsTablet();
    btnFindUid_ = jqIconButton(tablet ? "User/iPad/loginId" : "User/iPhone/loginId");
    btnFindUid_->setAccessId("JQForgotPasswordV.btnFindUid");
    btnFindPwd_ = jqIconButton(tablet ? "User/iPad/password" : "User/iPhone/password");
    btnFindPwd_->setAccessId("JQForgotPasswordV.btnFindPwd");
    lblFindUid_ = jqCaption("找回账号");
    lblFindUid_->setAccessId("JQForgotPasswordV.lblFindUid");
    lblFindPwd_ = jqCaption("找回密码");
    lblFindPwd_->setAccessId("JQForgotPasswordV.lblFindPwd");
    // The number is joined to the text once, at construction, so a later change to
    // jqServiceNumber() does not reach this label.
    lblAdditionInfo_ = jqLabel("如遇到问题，请联系QQ：" + jqServiceNumber(), tablet ? 26.0f : 13.0f);
    lblAdditionInfo_->setAdjustsFontSizeToFit(true); // its frame is lower than a line of that font
    lblAdditionInfo_->setAlignment(host::ui::TextAlignment::Center);
    lblAdditionInfo_->setTextColor(Color::rgb(155, 155, 155));
    lblAdditionInfo_->setAccessId("JQForgotPasswordV.lblAdditionInfo");
    for (const host::ui::View::Ref& view : std::initializer_list<host::ui::View::Ref>{
             btnFindUid_, btnFindPwd_, lblFindUid_, lblFindPwd_, lblAdditionInfo_})
        addSubview(view);
}

void JQForgotPasswordV::layoutSubviews()
{
    maskBottomCorners();
    const bool tablet = jqIsTablet();
    const float w = frame().width(), h = frame().height();
    // The panel's top is a fifth of the page height and its size is fixed for each device kind;
    // the returned frame is kept for draw.
    containerFrame_ = jqLayoutIconPanel(*this, h / 5, tablet ? host::ui::Size{500, 200} : host::ui::Size{250, 120},
                                        {*btnFindUid_, *lblFindUid_, *btnFindPwd_, *lblFindPwd_});
    const float line = tablet ? 26.0f : 13.0f, bottom = tablet ? 32.0f : 20.0f;
    // Sits one line high above the bottom margin: a phone page 400 high puts it at y = 400 - 20 -
    // 13 = 367.
    lblAdditionInfo_->setFrame(Rect(0, h - bottom - line, w, line));
}

void JQForgotPasswordV::draw(host::ui::Canvas& canvas)
{
    // The base drawing comes first, so the panel is painted over it.
    JQAccountView::draw(canvas);
    jqDrawIconPanel(canvas, containerFrame_, Color::rgb(255, 255, 255));
}
