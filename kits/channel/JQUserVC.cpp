// JQUserVC: the controller's view, navigation, alerts, overlays, countdown and user list.
#include "kits/channel/JQUserVC.h"

#include <algorithm>

#include "host/DeviceFacts.h"
#include "host/Timer.h"
#include "kits/channel/JQActionAlertV.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQCodeView.h"
#include "kits/channel/JQDeviceHandle.h"
#include "kits/channel/JQLoginV.h"
#include "kits/channel/JQResourceHandle.h"
#include "kits/channel/JQUserHandle.h"

using namespace host::ui;

namespace {

// The first character of the system version, read as a number.
int systemMajor()
{
    const std::string version = host::DeviceFacts::systemVersion();
    // Only the first character counts, so "9.3" gives 9 and "14.0" gives 1; an empty string or one
    // that starts with a non-digit gives 0.
    return !version.empty() && version[0] >= '0' && version[0] <= '9' ? version[0] - '0' : 0;
}

} // namespace

JQUserVC::~JQUserVC()
{
    // Both countdowns are cancelled, and their ids zeroed, so neither keeps ticking once the
    // controller is gone.
    stopTimer(timer_);
    stopTimer(loginTimer_);
}

View::Ref JQUserVC::loadView()
{
    // The root view covers the whole screen; the container and any alerts are laid inside it.
    return host::ui::make<View>(Window::screenBounds());
}

void JQUserVC::willRotate()
{
    // The isViewLoaded check keeps a rotation from loading the view. The fade goes on the
    // superview, so a view that is not attached gets no transition.
    if (isViewLoaded() && view()->superview())
        view()->superview()->addTransition({"fade", "", 0.25f});
}

void JQUserVC::viewDidLoad()
{
    // The container is built once, here. Its back button leads to navBackClicked and its close
    // button to containCloseClick. Both handlers hold only a weak pointer, so they never keep the
    // controller alive.
    vContainer_ = host::ui::make<JQContainerV>();
    vContainer_->setFlexibleSize(true);
    std::weak_ptr<JQUserVC> weak = self();
    vContainer_->addBackBtnClickedTarget([weak](Control&) {
        if (auto alive = weak.lock())
            alive->navBackClicked();
    });
    vContainer_->navTitle()->btnClose().addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto alive = weak.lock())
            alive->containCloseClick();
    });
    view()->addSubview(vContainer_);
    // This clears any waiting or information overlay left on the shared window before the first
    // screen appears.
    hideOverlay();
    isGamenameLogin_ = false;
    view()->setBackgroundColor(Color::rgb(0, 0, 0, 0.5f));
}

JQContainerV& JQUserVC::vContainer()
{
    // Calling view() runs loadView and viewDidLoad when needed, so vContainer_ is set before it is
    // dereferenced.
    view();
    return *vContainer_;
}

std::shared_ptr<JQUserVC> JQUserVC::self()
{
    // The controller must already be owned by a shared_ptr; the cast turns the base pointer back
    // into a JQUserVC one.
    return std::static_pointer_cast<JQUserVC>(shared_from_this());
}

void JQUserVC::wire(Control& control, Action action)
{
    std::weak_ptr<JQUserVC> weak = self();
    // The action runs only while the controller lives. The button's action holds a weak pointer,
    // not ownership.
    control.addAction(ControlEvent::TouchUpInside, [weak, action](Control&) {
        if (auto alive = weak.lock())
            ((*alive).*action)();
    });
}

JQTarget JQUserVC::target(ReplyAction action)
{
    // JQTarget::of keeps only a weak pointer, so a reply that arrives after the controller is gone
    // calls nothing.
    return JQTarget::of(self(), action);
}

void JQUserVC::present(const std::shared_ptr<View>& content, const std::string& title, bool back, bool close,
                       int transition)
{
    JQContainerV& container = vContainer();
    container.setContentView(content, transition);
    container.setTitle(title);
    // The back and close buttons are shown exactly when the matching flags are true, and hidden
    // otherwise.
    container.navTitle()->btnBack().setHidden(!back);
    container.navTitle()->btnClose().setHidden(!close);
}

bool JQUserVC::succeeded(const JQUserMsg::Ref& msg)
{
    // A null record hides the overlay and gives false. Code "1" hides it and gives true. Any other
    // code, for example "0", replaces the overlay with msg->msg and gives false.
    if (msg && msg->code != "1") {
        info(msg->msg);
        return false;
    }
    hideOverlay();
    return msg != nullptr;
}

bool JQUserVC::codeAccepted(const JQUserMsg::Ref& msg, JQPromptTextField& codeField)
{
    // A null record or code "1" follows the general rule. A refusal hides the overlay and puts its
    // text on the code field instead.
    if (!msg || msg->code == "1")
        return succeeded(msg);
    hideOverlay();
    codeField.showPrompt(msg->msg);
    return false;
}

void JQUserVC::waiting(const std::string& text)
{
    JQBaseWindow::instance().displayCustomAlertViewForWatting(text);
}

void JQUserVC::info(const std::string& text)
{
    JQBaseWindow::instance().displayCustomAlertViewForInfo(text);
}

void JQUserVC::hideOverlay()
{
    JQBaseWindow::instance().hideCustomAlertView();
}

void JQUserVC::showActionAlert(const std::string& text, const AlertButton& left,
                               const std::optional<AlertButton>& right, Action close, bool gameAlert)
{
    // Game alerts leave the keyboard as it is.
    if (!gameAlert)
        vContainer().hideKeyboard();
    // Only one action alert exists at a time: any earlier one is removed before vAlert_ is
    // replaced.
    removeAlert();
    vAlert_ = host::ui::make<JQActionAlertV>();
    JQActionAlertV& alert = *vAlert_;
    alert.setFrame(view()->bounds());
    alert.lblTitle().setText("温馨提示");
    alert.lblInfo().setText(text);
    std::weak_ptr<JQUserVC> weak = self();
    // Each button removes the alert before it runs its action. An action that opens a new alert
    // therefore finds vAlert_ already pointing at the new one and does not remove it.
    auto hook = [weak](Control& button, Action action) {
        button.addAction(ControlEvent::TouchUpInside, [weak, action](Control&) {
            auto alive = weak.lock();
            if (!alive)
                return;
            alive->removeAlert();
            if (action)
                ((*alive).*action)();
        });
    };
    alert.btnLeft().setTitle(left.title);
    hook(alert.btnLeft(), left.action);
    alert.btnRight().setHidden(!right);
    if (right) {
        alert.btnRight().setTitle(right->title);
        hook(alert.btnRight(), right->action);
    }
    alert.btnClose().setHidden(close == nullptr);
    if (close)
        hook(alert.btnClose(), close);
    view()->addSubview(vAlert_);
    view()->bringSubviewToFront(vAlert_.get());
    if (!gameAlert && systemMajor() <= 5) {
        alert.setNeedsLayout();
        alert.layoutIfNeeded();
    }
}

void JQUserVC::removeAlert()
{
    if (vAlert_)
        vAlert_->removeFromSuperview();
}

void JQUserVC::navBackClicked()
{
    // Every back press pops one flag. An empty stack gives no item and changes nothing. Flags not
    // listed below are popped but open no screen.
    const JQVDataCacheEnt::Item item = backVDateCache_.popViewCache();
    if (!item)
        return;
    switch (item->viewFlag) {
    case kBackLogin:
        showLoginViewWithTransitionType(1);
        break;
    case kBackForgotPwd:
        showForgotPwdViewWithTransitionType(1);
        break;
    case kBackFindPwd:
        showFindPwdViewWithTransitionType(1);
        break;
    case kBackSetUp:
        showSetUpUserView(1);
        break;
    case kBackRegisSuc:
        showRegisSucView();
        break;
    case kBackGameBind:
        showGameBindV(1);
        break;
    case kBackSubid:
        // The sub-account picker can be reopened only from the record saved in subdata_.
        if (subdata_)
            showLogSubidView(subdata_);
        break;
    default:
        break;
    }
}

void JQUserVC::containCloseClick()
{
    // View types 3 and 4 close the kit and report success to the game. Types 1 and 5 only report
    // to the game. Every other type just closes the kit.
    switch (viewType_) {
    case 3:
    case 4:
        JQUserHandle::closeSDK();
        JQUserHandle::callBackGameSuccess();
        break;
    case 1:
    case 5:
        JQUserHandle::callBackGame();
        break;
    default:
        JQUserHandle::closeSDK();
        break;
    }
}

// ---- SMS-code countdown ----

void JQUserVC::sendCode(JQCodeView& screen, const std::string& emptyText, const std::string& act, ReplyAction reply)
{
    // A second code only once the countdown of this screen is over.
    if (codeV_.get() == &screen && codeV_->isSend())
        return;
    // An empty phone number shows the screen's own prompt text, and no request is sent.
    if (screen.txtPhoneNo().text().empty()) {
        screen.txtPhoneNo().showPrompt(emptyText);
        return;
    }
    vContainer().hideKeyboard();
    // The waiting overlay stays up until the reply handler hides it, usually through succeeded or
    // codeAccepted.
    waiting("请稍候..");
    JQUserHandle::requestSendCode(target(reply), screen.txtPhoneNo().text(), act);
}

void JQUserVC::stopTimer(int& timer)
{
    host::Timer::cancel(timer);
    // An id of 0 means no timer; smsTimerRunning and loginTimerRunning test for exactly that.
    timer = 0;
}

void JQUserVC::startCodeCountdown(const std::shared_ptr<JQCodeView>& screen, const std::string& phone)
{
    // The confirmation has one button with an empty action and no close button.
    showActionAlert("验证码已发送至手机" + phone + "，三分钟内有效，请注意查收！", {"确定", &JQUserVC::sendCodeClick},
                    std::nullopt, nullptr);
    vAlert_->lblInfo().setAlignment(TextAlignment::Left);
    // codeV_ is the screen that each tick updates and that sendCode compares against.
    codeV_ = screen;
    // Stopping first keeps a repeated start from leaving two timers counting the same codeTime_.
    stopTimer(timer_);
    codeTime_ = kSmsCodeSeconds;
    screen->txtMsgCode().setUserInteractionEnabled(true);
    screen->txtPhoneNo().setDisabled(false);
    screen->btnMsgCode().setTitle("等待" + std::to_string(kSmsCodeSeconds) + "s");
    std::weak_ptr<JQUserVC> weak = self();
    // The timer repeats every second and holds only a weak pointer to the controller.
    timer_ = host::Timer::schedule(
        1.0,
        [weak] {
            if (auto alive = weak.lock())
                alive->codeTimebegin();
        },
        true);
}

void JQUserVC::codeTimebegin()
{
    // Once removeCodeV has cleared the screen, the next tick stops the timer.
    if (!codeV_) {
        stopTimer(timer_);
        return;
    }
    // Post-decrement trace: from 180, the first tick reads n=180 and shows "等待179s". The 180th
    // tick shows 0s. The 181st tick reads n=0 and ends the countdown, leaving codeTime_ at -1.
    const int n = codeTime_--;
    if (n < 1) {
        // With isSend false, sendCode lets this screen request a code again.
        codeV_->setIsSend(false);
        stopTimer(timer_);
        codeV_->btnMsgCode().setEnabled(true);
        codeV_->txtPhoneNo().setDisabled(true);
        codeV_->btnMsgCode().setTitle("点击获取验证码");
    } else {
        codeV_->setIsSend(true);
        codeV_->btnMsgCode().setTitle("等待" + std::to_string(codeTime_) + "s");
    }
}

// ---- The login view's user list ----

void JQUserVC::setUserArray(std::optional<std::vector<JQUserListEnt>> users)
{
    // nullopt empties the list. The table reloads only if the login view exists.
    userArray_ = users ? std::move(*users) : std::vector<JQUserListEnt>();
    if (vLogin_)
        vLogin_->tbvUserList().reloadData();
}

void JQUserVC::setHideUserList(bool hidden)
{
    if (vLogin_)
        vLogin_->tbvUserList().setHidden(hidden);
}

void JQUserVC::beginEditing(JQPromptTextField&)
{
    // The list opens only when there are saved names and the login view exists.
    if (userArray_.empty() || !vLogin_)
        return;
    vLogin_->tbvUserList().setHidden(false);
    vLogin_->tbvUserList().reloadData();
}

void JQUserVC::endEditing(JQPromptTextField&)
{
    setHideUserList(true);
}

void JQUserVC::clearText(JQPromptTextField& field)
{
    // Clearing the name field also clears the password, because a filled password belongs to the
    // name that was there.
    if (vLogin_ && &field == &vLogin_->txtUid())
        vLogin_->txtPwd().setText("");
}

// Typing a name closes the saved names: left open they lie over the password field and take
// the click meant for it.
void JQUserVC::isDidEding(JQPromptTextField& field)
{
    clearText(field);
    setHideUserList(true);
}

int JQUserVC::numberOfRows(TableView&, int)
{
    return static_cast<int>(userArray_.size());
}

std::shared_ptr<TableViewCell> JQUserVC::cellForRow(TableView& table, const IndexPath& path)
{
    auto cell = host::ui::make<TableViewCell>();
    // Device type 2 gets a 15-point button and a 30-point font; every other type gets a 20-point
    // button and a 15-point font.
    const bool phone = JQDeviceHandle::deviceType() != 2;
    auto remove = host::ui::make<Button>(Rect(0, 0, phone ? 20.0f : 15.0f, phone ? 20.0f : 15.0f));
    remove->setBackgroundImage(JQResourceHandle::imageAt("User/Common/rowDelete"));
    TableView* list = &table;
    TableViewCell* owner = cell.get();
    std::weak_ptr<JQUserVC> weak = self();
    // The row is the one the button's cell shows when it is tapped.
    remove->addAction(ControlEvent::TouchUpInside, [weak, list, owner](Control&) {
        if (auto alive = weak.lock())
            alive->accessoryButtonTapped(*list, owner->indexPath());
    });
    cell->setAccessoryView(remove);
    cell->textLabel().setFont(Font::system(phone ? 15.0f : 30.0f));
    // at() throws std::out_of_range if the table asks for a row past the list.
    const JQUserListEnt& row = userArray_.at(static_cast<size_t>(path.row));
    cell->textLabel().setText(row.userName);
    cell->setSelected(vLogin_ && row.userName == vLogin_->txtUid().text());
    return cell;
}

void JQUserVC::didSelectRow(TableView& table, const IndexPath& path)
{
    if (!vLogin_ || path.row < 0 || static_cast<size_t>(path.row) >= userArray_.size())
        return;
    const JQUserListEnt row = userArray_[static_cast<size_t>(path.row)];
    if (!row.userName.empty())
        vLogin_->txtUid().setText(row.userName);
    // A game-account login shows the stored password itself. A passport login shows
    // kRememberedPassword, which makes the login use the stored token.
    if (row.token.empty())
        vLogin_->txtPwd().setText("");
    else
        vLogin_->txtPwd().setText(isGamenameLogin_ ? row.token : kRememberedPassword);
    table.setHidden(true);
}

void JQUserVC::accessoryButtonTapped(TableView& table, const IndexPath& path)
{
    // An out-of-range row is ignored. Otherwise the name is deleted from the database first, then
    // from the list, and the table reloads.
    if (path.row < 0 || static_cast<size_t>(path.row) >= userArray_.size())
        return;
    JQUserHandle::deleteUserDataBase(userArray_[static_cast<size_t>(path.row)].userName);
    userArray_.erase(userArray_.begin() + path.row);
    table.reloadData();
}
