// kitflows' user centre (see KitFlowsCentre.h).
#include "tools/kitflows/KitFlowsCentre.h"

#include <cstdio>

#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQClickButton.h"
#include "kits/channel/JQKitLayout.h"
#include "kits/channel/JQMesWebView.h"
#include "kits/channel/JQMessageHandle.h"
#include "kits/channel/JQMsgUserV.h"
#include "kits/channel/JQPromptTextField.h"
#include "kits/channel/JQResourceHandle.h"
#include "kits/channel/JQUserHandle.h"

using namespace host::ui;

namespace {

// The login screen's content: two fields and the button, one under the other.
class LoginContent : public View, public JQContainerSubviewProtocol
{
  public:
    // Reports the kit's login view class name rather than its own.
    const char* className() const override { return "JQLoginV"; }
    // The container protocol asks for a first responder; this content reports none, with an empty
    // rect.
    View* findFirstResponder() override { return nullptr; }
    Rect findFirstResponderRect() override { return Rect(); }
    void layoutSubviews() override
    {
        // Children are stacked in rows inset 20 on each side, 35 high on a phone or 60 on a
        // tablet, with 15 between rows: on a 320-wide phone the third child (i = 2) goes at y = 20
        // + 2 * 50 = 120 with width 280.
        const float w = frame().width() - 40, row = jqIsTablet() ? 60.0f : 35.0f;
        for (size_t i = 0; i < subviews().size(); ++i) {
            const Rect place(20, 20 + i * (row + 15), w, row);
            // Prompt fields are placed through setContentDisplayFrame; any other child, here the
            // login button, gets a plain frame.
            if (auto* field = dynamic_cast<JQPromptTextField*>(subviews()[i].get()))
                field->setContentDisplayFrame(place);
            else
                subviews()[i]->setFrame(place);
        }
    }
};

std::shared_ptr<JQPromptTextField> promptField(const char* icon, const char* placeholder)
{
    // Icons are 32 points square on a tablet and 20 on a phone, loaded from the device's
    // User/iPad/ or User/iPhone/ folder.
    const float side = jqIsTablet() ? 32.0f : 20.0f;
    auto field = host::ui::make<JQPromptTextField>(
        JQResourceHandle::imageAt(std::string(jqIsTablet() ? "User/iPad/" : "User/iPhone/") + icon), Size{side, side});
    field->setPlaceholder(placeholder);
    return field;
}

} // namespace

View::Ref KitFlowsCentre::loadView()
{
    auto view = std::make_shared<View>();
    // Only the container goes into the root view; the login content is built here but enters the
    // container when showLoginViewWithTransitionType runs.
    container_ = host::ui::make<JQContainerV>();
    view->addSubview(container_);
    login_ = host::ui::make<LoginContent>();
    login_->setBackgroundColor(Color::rgb(238, 238, 238));
    name_ = promptField("fieldName", "用户名");
    password_ = promptField("fieldPwd", "密码");
    password_->setSecureTextEntry(true);
    button_ = host::ui::make<JQClickButton>();
    button_->setTitle("登录");
    button_->setFont(16);
    button_->setBackgroundColor(Color::rgb(42, 133, 210));
    button_->setShadowColor(Color::rgb(29, 90, 144));
    button_->setOffset(3);
    button_->setOfftype(3);
    button_->setCornerRadiusValue(4);
    // A weak pointer keeps the button's action from holding the controller alive, and the tap does
    // nothing once it is gone; shared_from_this needs the controller to be owned by a shared_ptr
    // already.
    std::weak_ptr<ViewController> self = shared_from_this();
    button_->addAction(ControlEvent::TouchUpInside, [self](Control&) {
        if (auto alive = std::static_pointer_cast<KitFlowsCentre>(self.lock()))
            alive->logIn();
    });
    login_->addSubview(name_);
    login_->addSubview(password_);
    login_->addSubview(button_);
    return view;
}

JQContainerV& KitFlowsCentre::vContainer()
{
    // view() runs loadView on first use, so container_ exists before it is dereferenced;
    // setUserArray and showLoginViewWithTransitionType rely on the same call for their fields.
    view();
    return *container_;
}

void KitFlowsCentre::setUserArray(std::optional<std::vector<JQUserListEnt>> users)
{
    view();
    // The first listed user's name fills the field only when the list is non-empty and nothing has
    // been typed yet.
    if (users && !users->empty() && name_->text().empty())
        name_->setText(users->front().userName);
}

void KitFlowsCentre::showLoginViewWithTransitionType(int transition)
{
    view();
    // A username kept in userMsg() replaces whatever the field holds.
    if (!values_["username"].empty())
        name_->setText(values_["username"]);
    container_->setContentView(login_, transition);
    container_->setTitle("手游中心");
    // Back and close are hidden, so the login screen offers no way out of the centre.
    container_->navTitle()->btnBack().setHidden(true);
    container_->navTitle()->btnClose().setHidden(true);
}

void KitFlowsCentre::logIn()
{
    // Only the name is required; an empty password is sent as it is.
    if (name_->text().empty()) {
        name_->showPrompt("请输入用户名");
        return;
    }
    // The waiting alert stays up until loggedIn hides it.
    JQBaseWindow::instance().displayCustomAlertViewForWatting("登录中...");
    const auto self = std::static_pointer_cast<KitFlowsCentre>(shared_from_this());
    // The answer comes back to loggedIn through a target that holds the controller.
    JQUserHandle::request8062Log(JQTarget::of(self, &KitFlowsCentre::loggedIn), name_->text(), password_->text());
}

void KitFlowsCentre::loggedIn(const JQUserMsg::Ref& msg)
{
    JQBaseWindow::instance().hideCustomAlertView();
    // The flags are checked in this order, so a message wins over a sub-account, which wins over a
    // game password; with none set and code "1" nothing is shown here, and any other code shows
    // the message text.
    if (msg->isShowMessage)
        showMsgViewWithMsg(msg);
    else if (msg->isShowSubView)
        showLogSubidView(msg);
    else if (msg->isShowGamePwdView)
        showLogGamePwdV(msg);
    else if (msg->code != "1")
        JQBaseWindow::instance().displayCustomAlertViewForInfo(msg->msg);
}

void KitFlowsCentre::showMsgViewWithMsg(const JQUserMsg::Ref& msg)
{
    view();
    // Hidden again because this can be called directly as well as from loggedIn.
    JQBaseWindow::instance().hideCustomAlertView();
    auto message = host::ui::make<JQMsgUserV>();
    message->setMsgData(msg->messageData);
    view()->addSubview(message);
    // Kept so the close and link actions can take the message view down.
    message_ = message;
    std::weak_ptr<JQMsgUserV> weak = message;
    // An image that arrives after the message view is gone is dropped through the weak pointer.
    JQMessageHandle::getImage(message, [weak](const ImageRef& image, const std::optional<std::string>&) {
        if (auto alive = weak.lock())
            alive->showMsgImage(image);
    });
    message->closeBtn().addAction(ControlEvent::TouchUpInside, [this](Control&) {
        message_->removeFromSuperview();
        JQUserHandle::callBackGame();
    });
    // The link action is added only when the message has a web button.
    if (JQClickButton* link = message->gotoWeb()) {
        // The page address is read from msg_tourl when the message is shown, not when the link is
        // tapped.
        const std::string url = msg->messageData->at("msg_tourl");
        link->addAction(ControlEvent::TouchUpInside, [this, url](Control&) {
            message_->removeFromSuperview();
            auto page = host::ui::make<JQMesWebView>();
            page->loadRequest(url);
            // The page replaces the container's content; its close button then hands control back
            // to the game.
            container_->setContentView(page, 1);
            container_->setTitle("消息中心");
            container_->navTitle()->btnClose().setHidden(false);
            container_->navTitle()->btnClose().addAction(ControlEvent::TouchUpInside,
                                                         [](Control&) { JQUserHandle::callBackGame(); });
        });
    }
}

void KitFlowsCentre::showLogSubidView(const JQUserMsg::Ref& msg)
{
    // No picker here: the first sub-account logs in.
    JQBaseWindow::instance().displayCustomAlertViewForWatting("登录中...");
    const auto self = std::static_pointer_cast<KitFlowsCentre>(shared_from_this());
    // Sub-account index 0 is requested, and its answer goes through loggedIn again, so it may
    // branch once more.
    JQUserHandle::requestServSubLog(msg, 0, JQTarget::of(self, &KitFlowsCentre::loggedIn));
}

void KitFlowsCentre::showLogGamePwdV(const JQUserMsg::Ref& msg)
{
    // The game password screen is replaced by an info alert naming the game account.
    JQBaseWindow::instance().displayCustomAlertViewForInfo("游戏账号 " + msg->gamename);
}

void KitFlowsCentre::showGameErro(const std::string& text)
{
    JQBaseWindow::instance().displayCustomAlertViewForInfo(text);
}

void KitFlowsCentre::showGameAlertV()
{
    JQBaseWindow::instance().displayCustomAlertViewForInfo("账号升级");
}
