/*
 * Builds the game-password page and lays it out: an explanation label, the password field, a tick
 * box made of a button holding an image and a label, and the confirm button. The tick box flips
 * its own flag and image. Layout picks one of four metric rows by jqLayoutCase() and places the
 * rows top to bottom.
 */
#include "kits/channel/JQLogGamePwdV.h"

#include "kits/channel/JQFoundation.h"
#include "kits/channel/JQResourceHandle.h"

using host::ui::Rect;

JQLogGamePwdV::JQLogGamePwdV()
{
    const bool tablet = jqIsTablet();
    infoM_ =
        jqLabel("请输入您的游戏账号密码。您可以选择记住密码，您的密码会被加密保存在当前设备", tablet ? 25.0f : 16.0f);
    infoM_->setNumberOfLines(0);
    infoM_->setAccessId("JQLogGamePwdV.infoM");
    selectBtn_ = host::ui::make<host::ui::Button>();
    selectBtn_->addAction(host::ui::ControlEvent::TouchUpInside, [this](host::ui::Control&) { changeSelectimage(); });
    selectBtn_->setAccessId("JQLogGamePwdV.selectBtn");
    selectImage_ = host::ui::make<host::ui::ImageView>(JQResourceHandle::imageAt("User/Common/checkboxnormal.png"));
    // The image and the label inside the button ignore touches, so a tap anywhere on them reaches
    // the button and flips the box.
    selectImage_->setUserInteractionEnabled(false);
    selectImage_->setAccessId("JQLogGamePwdV.selectImage");
    remPwd_ = jqLabel("记住密码", tablet ? 20.0f : 12.0f);
    remPwd_->setUserInteractionEnabled(false);
    remPwd_->setAccessId("JQLogGamePwdV.remPwd");
    selectBtn_->addSubview(selectImage_);
    selectBtn_->addSubview(remPwd_);
    gamePwd_ = jqPromptField({tablet ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", jqFieldIconSide(),
                              jqFieldFontSize(), "游戏账号的登录密码", true});
    gamePwd_->setAccessId("JQLogGamePwdV.gamePwd");
    btnClick_ = jqClickButton("确认", JQButtonScheme::Blue, tablet ? 22.0f : 18.0f);
    btnClick_->setAccessId("JQLogGamePwdV.btnClick");
    for (const host::ui::View::Ref& view :
         std::initializer_list<host::ui::View::Ref>{infoM_, selectBtn_, gamePwd_, btnClick_})
        addSubview(view);
}

void JQLogGamePwdV::changeSelectimage()
{
    isSelect_ = !isSelect_;
    selectImage_->setImage(
        JQResourceHandle::imageAt(isSelect_ ? "User/Common/checkboxselect.png" : "User/Common/checkboxnormal.png"));
}

void JQLogGamePwdV::layoutSubviews()
{
    maskBottomCorners();
    // Row height G stands as both the field's and the button's height.
    static const JQFormMetrics table[] = {
        {20, 27.5f, 40, 25, 40, 75},
        {50, 13, 40, 14, 40, 44},
        {40, 110, 70, 55, 70, 140},
        {80, 65, 70, 40, 70, 90},
    };
    // The table has four rows, so jqLayoutCase() must return 0 to 3.
    const JQFormMetrics& m = table[jqLayoutCase()];
    const float w = frame().width() - 2 * m.inset, g = m.rowHeight;
    // The label's height comes from wrapping its text at the row width, so longer text pushes the
    // field down.
    const float info = JQFoundation::measureMutilineStringHeight(infoM_->text(), infoM_->font().size, w);
    infoM_->setFrame(Rect(m.inset, m.top, w, info));
    const Rect field(m.inset, infoM_->frame().maxY() + m.gap, w * 7 / 10, g);
    gamePwd_->setContentDisplayFrame(field);
    // On a phone in portrait the box reaches 18 further left; it always ends at the row's end.
    const float widen = !jqIsTablet() && isPortrait() ? 18.0f : 0.0f;
    // The field takes 7/10 of the row, a 1/10 gap follows and the box takes the last 1/5. With a
    // frame width of 375 and an inset of 20, w is 335, the field ends at 254.5 and the box spans
    // 288 to 355.
    selectBtn_->setFrame(Rect(field.maxX() + w / 10 - widen, field.y(), w / 5 + widen, g));
    // The box image is a square a third of the row height, centred vertically; the label starts 5
    // past it.
    selectImage_->setFrame(Rect(0, (g - g / 3) / 2, g / 3, g / 3));
    remPwd_->setFrame(Rect(g / 3 + 5, 0, selectBtn_->frame().width() - g / 3 - 5, g));
    btnClick_->setFrame(jqBottomButtonFrame(*this, m));
}
