/*
 * Builds the page that asks for the game password again: a two-line info label, the password
 * field, a note label, and give-up and confirm buttons. The constructor only creates and adds the
 * views; layoutSubviews places them on each layout. It picks a metrics row by layout case. On a
 * phone it swaps the info text for the current orientation, then stacks info, field and note from
 * the top. The two buttons share one row at the bottom.
 */
#include "kits/channel/JQGameReleV.h"

#include "kits/channel/JQFoundation.h"

using host::ui::Rect;

namespace {

const char kInfo[] = "为方便您下次使用8062通行证账号登录游戏，\n需要您提供:";
// A phone in portrait breaks the line earlier.
const char kInfoPhonePortrait[] = "为方便您下次使用8062通行证账号登录\n游戏，需要您提供:";

// A centred label of up to two lines, one for each side of the single '\n' in these texts, which
// shrinks its font rather than cut the text.
std::shared_ptr<host::ui::Label> centredLines(const char* text, float fontSize)
{
    auto label = jqLabel(text, fontSize);
    label->setAlignment(host::ui::TextAlignment::Center);
    label->setNumberOfLines(2);
    label->setAdjustsFontSizeToFit(true); // a line of the text is wider than the phone's screen
    return label;
}

} // namespace

JQGameReleV::JQGameReleV()
{
    const bool tablet = jqIsTablet();
    infoM_ = centredLines(kInfo, tablet ? 26.0f : 15.0f);
    infoM_->setAccessId("JQGameReleV.infoM");
    msgTitle_ = centredLines("您的密码将被加密码存储在本地", tablet ? 20.0f : 13.0f);
    msgTitle_->setAccessId("JQGameReleV.msgTitle");
    const float buttonFont = tablet ? 22.0f : 18.0f;
    btnRel_ = jqClickButton("确认", JQButtonScheme::Blue, buttonFont);
    btnRel_->setAccessId("JQGameReleV.btnRel");
    btnCan_ = jqClickButton("放弃", JQButtonScheme::Grey, buttonFont);
    btnCan_->setAccessId("JQGameReleV.btnCan");
    gamePwd_ = jqPromptField({tablet ? "User/iPad/fieldPwd" : "User/iPhone/fieldPwd", jqFieldIconSide(),
                              jqFieldFontSize(), "游戏账号的登录密码", true});
    gamePwd_->setAccessId("JQGameReleV.gamePwd");
    for (const host::ui::View::Ref& view :
         std::initializer_list<host::ui::View::Ref>{infoM_, msgTitle_, btnRel_, btnCan_, gamePwd_})
        addSubview(view);
}

void JQGameReleV::layoutSubviews()
{
    maskBottomCorners();
    struct Metrics
    {
        JQFormMetrics form; // gap: before the field
        float gapAfter;
    };
    static const Metrics table[] = {
        {{20, 27.5f, 40, 20, 40, 50}, 0},
        {{45, 13, 40, 12, 40, 15}, 0},
        {{40, 110, 70, 55, 70, 110}, 55},
        {{80, 65, 70, 40, 70, 70}, 40},
    };
    const Metrics& m = table[jqLayoutCase()];
    // Only phones switch texts; a tablet keeps kInfo from the constructor. This runs on every
    // layout, so a rotation picks up the other line break.
    if (!jqIsTablet())
        infoM_->setText(isPortrait() ? kInfoPhonePortrait : kInfo);
    const float d = m.form.inset, w = frame().width() - 2 * d, g = m.form.rowHeight;
    // The measured info height is reused as the note's height below, so both labels get the same
    // height.
    const float info = JQFoundation::measureMutilineStringHeight(infoM_->text(), infoM_->font().size, w);
    infoM_->setFrame(Rect(d, m.form.top, w, info));
    gamePwd_->setContentDisplayFrame(Rect(d, infoM_->frame().maxY() + m.form.gap, w, g));
    // In the first two rows gapAfter is 0, so the note starts right at the field's bottom edge.
    msgTitle_->setFrame(Rect(d, gamePwd_->contentDisplayFrame().maxY() + m.gapAfter, w, info));
    const float y = frame().height() - g - m.form.bottomMargin;
    // Each button takes two fifths of the width and one fifth is left between them. With w 300,
    // give-up spans 0 to 120 past d and confirm spans 180 to 300.
    btnCan_->setFrame(Rect(d, y, w * 2 / 5, g));
    btnRel_->setFrame(Rect(d + w * 3 / 5, y, w * 2 / 5, g));
}
