// JQUpdateVC: the update prompt's buttons.
#include "kits/channel/JQUpdateVC.h"

#include "kits/channel/JQUpdateHandle.h"

using namespace host::ui;

View::Ref JQUpdateVC::loadView()
{
    auto view = std::make_shared<View>();
    view->setBackgroundColor(Color::clear());
    updateView_ = std::make_shared<JQUpdateV>();
    view->addSubview(updateView_);
    // The buttons hold the controller weakly: the view tree must not keep it alive.
    std::weak_ptr<ViewController> self = shared_from_this();
    updateView_->btnUpdate().addAction(ControlEvent::TouchUpInside, [self](Control&) {
        if (auto alive = std::static_pointer_cast<JQUpdateVC>(self.lock()))
            alive->btnUpdateClicked();
    });
    updateView_->btnCancel().addAction(ControlEvent::TouchUpInside, [self](Control&) {
        if (auto alive = std::static_pointer_cast<JQUpdateVC>(self.lock()))
            alive->btnCancelClicked();
    });
    return view;
}

JQUpdateV& JQUpdateVC::updateView()
{
    view();
    return *updateView_;
}

void JQUpdateVC::showOnlyUpdateWithInfo(const std::string& text)
{
    updateView().showOnlyUpdateWithInfo(text);
}

void JQUpdateVC::showUpdateAndCancelWithInfo(const std::string& text)
{
    updateView().showUpdateAndCancelWithInfo(text);
}

void JQUpdateVC::showOnlyCancelWithInfo(const std::string& text)
{
    updateView().showOnlyCancelWithInfo(text);
}

// The prompt leaves its parent before the action runs: cancelling may close the kit window,
// which lets go of the parent controller.
void JQUpdateVC::btnUpdateClicked()
{
    const Ref keep = shared_from_this();
    dismiss();
    JQUpdateHandle::updateApp();
}

void JQUpdateVC::btnCancelClicked()
{
    const Ref keep = shared_from_this();
    dismiss();
    JQUpdateHandle::cancelUpdate();
}

void JQUpdateVC::willRotate()
{
    if (View* parent = view()->superview())
        parent->addTransition({"fade", "", 0.25f});
}

void JQUpdateVC::dismiss()
{
    view()->removeFromSuperview();
    removeFromParentViewController();
}
