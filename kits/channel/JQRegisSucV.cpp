/*
 * Builds the page shown after registering. The constructor makes the two buttons, the heading, the
 * two-line message and the success picture, sizes them for tablet or phone, and adds them as
 * subviews. layoutSubviews stacks the picture, heading and message from the top, placing each from
 * the frame of the one before it. It then anchors the two buttons to the bottom edge.
 */
#include "kits/channel/JQRegisSucV.h"

#include <algorithm>

#include "kits/channel/JQFoundation.h"
#include "kits/channel/JQResourceHandle.h"

using host::ui::Color;
using host::ui::Rect;

JQRegisSucV::JQRegisSucV()
{
    const bool tablet = jqIsTablet();
    const float buttonFont = tablet ? 22.0f : 18.0f;
    bindNow_ = jqClickButton("立即绑定", JQButtonScheme::Red, buttonFont);
    bindNow_->setAccessId("JQRegisSucV.bindNow");
    next_ = jqClickButton("下次再说", JQButtonScheme::Blue, buttonFont);
    next_->setAccessId("JQRegisSucV.next");
    suc_ = jqLabel("注册成功!", tablet ? 25.0f : 17.0f);
    suc_->setTextColor(Color::white(0.21f));
    suc_->setAccessId("JQRegisSucV.suc");
    msg_ = jqLabel("您的账号安全级别较低，是否立即绑定手机号用于找回账号和密码", tablet ? 20.0f : 12.0f);
    msg_->setTextColor(Color::white(0.29f));
    msg_->setNumberOfLines(2);
    msg_->setAccessId("JQRegisSucV.msg");
    sucImage_ = host::ui::make<host::ui::ImageView>(
        JQResourceHandle::imageAt(tablet ? "User/iPad/registeryes.png" : "User/iPhone/registeryes.png"));
    sucImage_->setAccessId("JQRegisSucV.sucImage");
    for (const host::ui::View::Ref& view :
         std::initializer_list<host::ui::View::Ref>{bindNow_, next_, suc_, msg_, sucImage_})
        addSubview(view);
}

void JQRegisSucV::layoutSubviews()
{
    maskBottomCorners();
    struct Metrics
    {
        float pictureTop, messageLimit, buttonWidth, buttonHeight, bottomMargin, messageGap;
    };
    // One row per layout case, picked by jqLayoutCase(), which must return 0 to 3.
    static const Metrics table[] = {
        {14, 225, 256, 40, 50, 4},
        {0, 352, 352, 40, 15, 4},
        {30, 500, 552, 70, 110, 10},
        {15, 650, 710, 70, 70, 10},
    };
    const Metrics& m = table[jqLayoutCase()];
    const float w = frame().width(), h = frame().height();

    // A missing image gives a zero size, so the picture collapses to an empty frame instead of
    // failing.
    const host::ui::Size image = sucImage_->image() ? sucImage_->image()->size() : host::ui::Size();
    // The picture is drawn at two fifths of the image size, so 200 by 150 becomes 80 by 60,
    // centred horizontally.
    const float pw = image.width * 2 / 5, ph = image.height * 2 / 5;
    sucImage_->setFrame(Rect((w - pw) / 2, m.pictureTop, pw, ph));

    const float sucWidth = JQFoundation::measureSinglelineStringWidth(suc_->text(), suc_->font().size);
    const float sucHeight = JQFoundation::measureMutilineStringHeight(suc_->text(), suc_->font().size, sucWidth);
    // Under the picture: 4 points above its bottom edge the heading's text ran over the tick.
    suc_->setFrame(Rect((w - sucWidth) / 2, sucImage_->frame().maxY() + 4, sucWidth, sucHeight));

    const float msgFont = msg_->font().size;
    // The message is no wider than the row's limit: with a limit of 225, a 400-point line gets
    // width 225 and wraps onto the second line.
    const float msgWidth = std::min(m.messageLimit, JQFoundation::measureSinglelineStringWidth(msg_->text(), msgFont));
    const float msgHeight = JQFoundation::measureMutilineStringHeight(msg_->text(), msgFont, msgWidth);
    msg_->setFrame(Rect((w - msgWidth) / 2, suc_->frame().maxY() + m.messageGap, msgWidth, msgHeight));

    const float x = (w - m.buttonWidth) / 2;
    // Buttons are laid bottom up: with row 0 in a 300-high view, next's top is 300 - 50 - 40 = 210
    // and bind-now's is 210 - 2 - 40 = 168.
    next_->setFrame(Rect(x, h - m.bottomMargin - m.buttonHeight, m.buttonWidth, m.buttonHeight));
    bindNow_->setFrame(Rect(x, next_->frame().y() - 2 - m.buttonHeight, m.buttonWidth, m.buttonHeight));
}
