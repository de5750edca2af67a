/*
 * Builds the account settings page. The constructor makes two icon buttons with their captions,
 * plus the log-out and switch buttons. layoutSubviews places the icon group through
 * jqLayoutIconPanel, keeps the returned panel frame in containerFrame_, then lays out the bottom
 * buttons. draw paints the panel at that frame, white or grey by enableSettings_, so it relies on
 * a layout pass having set containerFrame_.
 */
#include "kits/channel/JQSetUpUserV.h"

#include "kits/channel/JQIconPanel.h"

using host::ui::Color;
using host::ui::Rect;

JQSetUpUserV::JQSetUpUserV()
{
    const bool tablet = jqIsTablet();
    btnFindUid_ = jqIconButton(tablet ? "User/iPad/loginId" : "User/iPhone/loginId");
    btnFindUid_->setAccessId("JQSetUpUserV.btnFindUid");
    btnFindPwd_ = jqIconButton(tablet ? "User/iPad/password" : "User/iPhone/password");
    btnFindPwd_->setAccessId("JQSetUpUserV.btnFindPwd");
    lblUpdatePwd_ = jqCaption("");
    lblUpdatePwd_->setAccessId("JQSetUpUserV.lblUpdatePwd");
    lblbindphone_ = jqCaption("");
    lblbindphone_->setAccessId("JQSetUpUserV.lblbindphone");
    const float buttonFont = tablet ? 22.0f : 18.0f;
    logoutBtn_ = jqClickButton("注销", JQButtonScheme::Red, buttonFont);
    logoutBtn_->setAccessId("JQSetUpUserV.logoutBtn");
    changeSubid_ = jqClickButton("切换账号", JQButtonScheme::Blue, buttonFont);
    changeSubid_->setAccessId("JQSetUpUserV.changeSubid");
    for (const host::ui::View::Ref& view : std::initializer_list<host::ui::View::Ref>{
             btnFindUid_, btnFindPwd_, lblUpdatePwd_, lblbindphone_, logoutBtn_, changeSubid_})
        addSubview(view);
}

void JQSetUpUserV::layoutSubviews()
{
    maskBottomCorners();
    const bool tablet = jqIsTablet(), portrait = isPortrait();
    const float w = frame().width(), h = frame().height();
    // The panel's top sits at a seventh of the height in portrait and an eighth otherwise; with h
    // = 560 that is 80 or 70.
    containerFrame_ =
        jqLayoutIconPanel(*this, portrait ? h / 7 : h / 8, tablet ? host::ui::Size{520, 200} : host::ui::Size{280, 120},
                          {*btnFindUid_, *lblUpdatePwd_, *btnFindPwd_, *lblbindphone_, tablet ? 120.0f : 70.0f});
    struct Metrics
    {
        float rowInset, buttonHeight, bottomMargin;
    };
    // Columns: how much narrower than the view a button row is, the button height and the bottom
    // margin; jqLayoutCase() must return 0 to 3.
    static const Metrics table[] = {{40, 40, 80}, {180, 40, 35}, {100, 70, 135}, {160, 70, 135}};
    const Metrics& m = table[jqLayoutCase()];
    const float row = w - m.rowInset;
    const Rect logout((w - row) / 2, h - m.buttonHeight - m.bottomMargin, row, m.buttonHeight);
    // Only a phone in landscape with the switch button shown splits the row: log-out takes three
    // fifths and switch the rest less a 12-point gap. With a row of 300, log-out is 180 wide and
    // switch is 108.
    if (!tablet && !portrait && !changeSubid_->isHidden()) {
        logoutBtn_->setFrame(Rect(logout.x(), logout.y(), row * 3 / 5, logout.height()));
        changeSubid_->setFrame(Rect(logoutBtn_->frame().maxX() + 12, logout.y(), row * 2 / 5 - 12, logout.height()));
        return;
    }
    logoutBtn_->setFrame(logout);
    // Otherwise the switch button sits 2 points under log-out, and its frame is set even when it
    // is hidden.
    changeSubid_->setFrame(logout.offset(0, logout.height() + 2));
}

void JQSetUpUserV::draw(host::ui::Canvas& canvas)
{
    JQAccountView::draw(canvas);
    // The panel is drawn after the base view, so it lies on top of it.
    jqDrawIconPanel(canvas, containerFrame_, enableSettings_ ? Color::rgb(255, 255, 255) : Color::rgb(178, 178, 178));
}
