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

void JQUpdateVC::btnUpdateClicked()
{
    JQUpdateHandle::updateApp();
    dismiss();
}

void JQUpdateVC::btnCancelClicked()
{
    JQUpdateHandle::cancelUpdate();
    dismiss();
}

void JQUpdateVC::willRotate()
{
    if (View* parent = view()->superview())
        parent->addTransition({"fade", "", 0.25f});
}

void JQUpdateVC::dismiss()
{
    const Ref keep = shared_from_this();
    view()->removeFromSuperview();
    removeFromParentViewController();
}
