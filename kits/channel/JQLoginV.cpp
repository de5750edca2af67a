/*
 * Builds and lays out the login content view. Two tabs sit over a framed panel holding the user
 * and password fields, the links sit under the panel, and the login and quick-play buttons sit
 * near the bottom; a known-user list and a login-code button start hidden. Sizes come from one of
 * four metric rows chosen by jqLayoutCase(), and the panel's width is the frame width less that
 * row's panelInset. The multi-login flag decides whether the tabs show, where the fields sit and
 * whether draw() paints the panel.
 */
#include "kits/channel/JQLoginV.h"

#include "host/ui/Canvas.h"
#include "kits/channel/JQResourceHandle.h"

using host::ui::Color;
using host::ui::Rect;

namespace {

const Color kTabSelected = Color::rgb(255, 255, 255);
const Color kTabOther = Color::rgb(225, 225, 225);

} // namespace

// The order of these fields matches the rows of metrics()'s table. stacked puts the two lower
// buttons one above the other instead of side by side.
struct JQLoginV::Metrics
{
    float panelInset; // P = W - panelInset
    float tabX, tabY, tabHeight, panelHeight, fieldInset, fieldHeight, fieldGap;
    float forgetWidth, linkHeight, registerWidth, listHeight, buttonHeight;
    bool stacked;
    float lowerButtonFromBottom;
};

const JQLoginV::Metrics& JQLoginV::metrics()
{
    static const Metrics table[] = {
        {40, 20, 10, 33, 120, 5, 35, 10, 80, 20, 100, 100, 40, true, 90},
        {90, 45, 6, 30, 95, 5, 35, 8, 80, 20, 100, 100, 40, false, 55},
        {80, 40, 18, 70, 220, 40, 70, 20, 150, 40, 190, 200, 70, true, 180},
        {160, 80, 12, 70, 210, 40, 70, 20, 150, 40, 190, 200, 70, false, 140},
    };
    return table[jqLayoutCase()];
}

JQLoginV::JQLoginV()
{
    const bool tablet = jqIsTablet();
    const char* folder = tablet ? "User/iPad/" : "User/iPhone/";
    const float tabFont = tablet ? 30.0f : 13.0f;

    // The passport tab starts white (chosen) and the game-account tab grey; only the two tab
    // actions below change this.
    btn8062Login_ = JQRoundCornerButton::buttonWithRoundingCorners(host::ui::CornerTopLeft, 6);
    btn8062Login_->setBackgroundColor(kTabSelected);
    btn8062Login_->setTitle("8062通行证");
    btn8062Login_->setTitleFont(host::ui::Font::system(tabFont));
    btn8062Login_->addAction(host::ui::ControlEvent::TouchUpInside,
                             [this](host::ui::Control&) { btn8062LoginClicked(); });
    btn8062Login_->setAccessId("JQLoginV.btn8062Login");

    btnGameUidLogin_ = JQRoundCornerButton::buttonWithRoundingCorners(host::ui::CornerTopRight, 6);
    btnGameUidLogin_->setBackgroundColor(kTabOther);
    btnGameUidLogin_->setTitle("游戏账号");
    btnGameUidLogin_->setTitleFont(host::ui::Font::system(tabFont));
    btnGameUidLogin_->addAction(host::ui::ControlEvent::TouchUpInside,
                                [this](host::ui::Control&) { btnGameUidLoginClicked(); });
    btnGameUidLogin_->setAccessId("JQLoginV.btnGameUidLogin");

    txtUid_ = jqPromptField({std::string(folder) + "fieldName", jqFieldIconSide(), jqFieldFontSize(), "用户名/手机号"});
    txtUid_->setAccessId("JQLoginV.txtUid");
    txtPwd_ =
        jqPromptField({std::string(folder) + "fieldPwd", jqFieldIconSide(), jqFieldFontSize(), "请输入密码", true});
    txtPwd_->setAccessId("JQLoginV.txtPwd");

    const host::ui::Font linkFont = host::ui::Font::system(tablet ? 25.0f : 13.0f);
    hlbtnForgetPwd_ = host::ui::make<JQHyperlinkButton>();
    hlbtnForgetPwd_->setTitle("忘记账号密码");
    hlbtnForgetPwd_->setTitleFont(linkFont);
    hlbtnForgetPwd_->setAccessId("JQLoginV.hlbtnForgetPwd");
    hlbtn8062PassNo_ = host::ui::make<JQHyperlinkButton>();
    hlbtn8062PassNo_->setTitle("注册8062通行证");
    hlbtn8062PassNo_->setTitleFont(linkFont);
    hlbtn8062PassNo_->setAccessId("JQLoginV.hlbtn8062PassNo");

    const float buttonFont = tablet ? 22.0f : 18.0f;
    btnLogin_ = jqClickButton("登录", JQButtonScheme::Blue, buttonFont);
    btnLogin_->setAccessId("JQLoginV.btnLogin");
    btnQuickPlay_ = jqClickButton("快速试玩", JQButtonScheme::Green, buttonFont);
    btnQuickPlay_->setAccessId("JQLoginV.btnQuickPlay");

    tbvUserList_ = host::ui::make<host::ui::TableView>();
    tbvUserList_->setCornerRadius(5);
    tbvUserList_->setClipsToBounds(true);
    tbvUserList_->setBorder(1, Color::rgb(214, 214, 214));
    tbvUserList_->setBackgroundColor(Color::rgb(255, 255, 255));
    // The list and the code button below start hidden and are shown from outside this view.
    tbvUserList_->setHidden(true);
    tbvUserList_->setAccessId("JQLoginV.tbvUserList");

    btnMsgCode_ = jqCodeButton("获取密码");
    btnMsgCode_->setHidden(true);
    btnMsgCode_->setAccessId("JQLoginV.btnMsgCode");

    for (const host::ui::View::Ref& view : std::initializer_list<host::ui::View::Ref>{
             btn8062Login_, btnGameUidLogin_, txtUid_, txtPwd_, hlbtnForgetPwd_, hlbtn8062PassNo_, btnLogin_,
             btnQuickPlay_, tbvUserList_, btnMsgCode_})
        addSubview(view);
}

void JQLoginV::setMutiLoginType(bool multi)
{
    isMutiLoginType_ = multi;
    // Only visibility changes here; the fields move at the next layout and the panel at the next
    // draw.
    btn8062Login_->setHidden(!multi);
    btnGameUidLogin_->setHidden(!multi);
}

void JQLoginV::btn8062LoginClicked()
{
    btn8062Login_->setBackgroundColor(kTabSelected);
    btnGameUidLogin_->setBackgroundColor(kTabOther);
}

void JQLoginV::btnGameUidLoginClicked()
{
    btn8062Login_->setBackgroundColor(kTabOther);
    btnGameUidLogin_->setBackgroundColor(kTabSelected);
}

Rect JQLoginV::findFirstResponderRect()
{
    // The list's frame, converted into the superview's coordinates.
    if (!tbvUserList_->isHidden())
        return convertRect(tbvUserList_->frame(), superview());
    return JQAccountView::findFirstResponderRect();
}

float JQLoginV::panelWidth() const
{
    return frame().width() - metrics().panelInset;
}

void JQLoginV::layoutSubviews()
{
    maskBottomCorners();
    const Metrics& m = metrics();
    const float w = frame().width(), h = frame().height(), p = panelWidth();

    btn8062Login_->setFrame(Rect(m.tabX, m.tabY, p * 3 / 5, m.tabHeight));
    btnGameUidLogin_->setFrame(Rect(m.tabX + p * 3 / 5, m.tabY, p * 2 / 5, m.tabHeight));
    const float tabBottom = m.tabY + m.tabHeight;
    // With tabs, the user field sits inside the panel, inset by fieldInset on each side and
    // fieldGap below the tabs; without them, it spans the panel's full width right under the tab
    // row.
    const Rect user = isMutiLoginType_
                          ? Rect(m.tabX + m.fieldInset, tabBottom + m.fieldGap, p - 2 * m.fieldInset, m.fieldHeight)
                          : Rect(m.tabX, tabBottom, p, m.fieldHeight);
    txtUid_->setContentDisplayFrame(user);
    txtPwd_->setContentDisplayFrame(Rect(user.x(), user.maxY() + m.fieldGap, user.width(), user.height()));

    // The links sit 10 below the panel; the register link ends at the panel's right edge.
    const float linkY = tabBottom + m.panelHeight + 10;
    hlbtnForgetPwd_->setFrame(Rect(m.tabX, linkY, m.forgetWidth, m.linkHeight));
    hlbtn8062PassNo_->setFrame(Rect(m.tabX + p - m.registerWidth, linkY, m.registerWidth, m.linkHeight));

    // Each row's panelInset is twice its tabX, so x equals tabX and the buttons line up with the
    // panel.
    const float lower = h - m.lowerButtonFromBottom, x = (w - p) / 2;
    const bool quick = !btnQuickPlay_->isHidden();
    if (m.stacked) {
        btnQuickPlay_->setFrame(Rect(x, lower, p, m.buttonHeight));
        // Stacked: login takes the lower spot alone, or moves up one button height plus 2 when
        // quick play shows.
        btnLogin_->setFrame(Rect(x, quick ? lower - m.buttonHeight - 2 : lower, p, m.buttonHeight));
    } else {
        // Side by side: login takes 3/5 of the panel when quick play shows, else all of it; quick
        // play's frame is always the right 2/5.
        btnLogin_->setFrame(Rect(x, lower, quick ? p * 3 / 5 : p, m.buttonHeight));
        btnQuickPlay_->setFrame(Rect(x + p * 3 / 5, lower, p * 2 / 5, m.buttonHeight));
    }

    tbvUserList_->setFrame(Rect(user.x(), user.maxY(), user.width(), m.listHeight));
    // Layout has just reset the user field to its full width, so a visible code button needs the
    // field narrowed again.
    if (!btnMsgCode_->isHidden())
        changeBtnMsgFrame();
}

void JQLoginV::changeBtnMsgFrame()
{
    const Rect user = txtUid_->contentDisplayFrame();
    const Rect pwd = txtPwd_->contentDisplayFrame();
    // The password field keeps the full width, so it is the measure for both widening and
    // narrowing, and repeated calls never narrow the user field twice.
    if (btnMsgCode_->isHidden()) {
        txtUid_->setContentDisplayFrame(Rect(user.x(), user.y(), pwd.width(), user.height()));
        return;
    }
    const bool tablet = jqIsTablet();
    const float codeWidth = tablet ? 150.0f : 80.0f;
    // Example on a phone: a 295-wide password field leaves the user field 215 wide and puts the
    // 80-wide button right after it.
    const Rect narrowed(user.x(), user.y(), pwd.width() - codeWidth, pwd.height());
    txtUid_->setContentDisplayFrame(narrowed);
    btnMsgCode_->setFrame(Rect(narrowed.maxX(), narrowed.y(), codeWidth, tablet ? 70.0f : 35.0f));
    bringSubviewToFront(btnMsgCode_.get());
}

void JQLoginV::draw(host::ui::Canvas& canvas)
{
    // The base draws first; only in multi-login mode is the panel painted over it, a white fill
    // with a thin grey border under the tabs.
    JQAccountView::draw(canvas);
    if (!isMutiLoginType_)
        return;
    const Metrics& m = metrics();
    const Rect panel(m.tabX, m.tabY + m.tabHeight, panelWidth(), m.panelHeight);
    canvas.fillRect(panel, Color::rgb(255, 255, 255));
    canvas.strokeRect(panel, Color::rgb(171, 171, 171), 0.3f);
}
