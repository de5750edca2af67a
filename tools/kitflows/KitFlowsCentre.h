// kitflows' user centre: one login screen (name, password, login button) in the kit's
// container, the sub-account picker reduced to the first sub-account, and the system message
// view with its linked page. It stands in until the kit's own screens exist.
#pragma once

#include <memory>

#include "kits/channel/JQContainerV.h"
#include "kits/channel/JQUserVCInterface.h"
#include "kits/channel/JQVDataCacheEnt.h"

class JQPromptTextField;
class JQClickButton;

class KitFlowsCentre : public JQUserVCInterface
{
  public:
    std::map<std::string, std::string>& userMsg() override { return values_; }
    void setUserArray(std::optional<std::vector<JQUserListEnt>> users) override;
    void setGameArray(std::vector<JQUserListEnt>) override {}
    JQVDataCacheEnt& backVDateCache() override { return cache_; }
    JQContainerV& vContainer() override;
    int logInType() const override { return 0; }
    void setIsGameNo(bool) override {}
    void showLoginViewWithTransitionType(int transition) override;
    void showSetUpUserView(int transition) override { showLoginViewWithTransitionType(transition); }
    void showMsgViewWithMsg(const JQUserMsg::Ref& msg) override;
    void showLogSubidView(const JQUserMsg::Ref& msg) override;
    void showLogGamePwdV(const JQUserMsg::Ref& msg) override;
    void showGameErro(const std::string& text) override;
    void showGameAlertV() override;

  protected:
    host::ui::View::Ref loadView() override;

  private:
    void logIn();
    void loggedIn(const JQUserMsg::Ref& msg);

    std::map<std::string, std::string> values_;
    JQVDataCacheEnt cache_;
    std::shared_ptr<JQContainerV> container_;
    std::shared_ptr<host::ui::View> login_;
    std::shared_ptr<JQPromptTextField> name_, password_;
    std::shared_ptr<JQClickButton> button_;
    std::shared_ptr<host::ui::View> message_;
};
