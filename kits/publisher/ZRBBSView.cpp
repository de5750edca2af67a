// ZRBBSView.
#include "kits/publisher/ZRBBSView.h"

ZRBBSView& ZRBBSView::shareInstance()
{
    static const std::shared_ptr<ZRBBSView> instance = [] {
        auto view = host::ui::make<ZRBBSView>();
        view->initSingleton();
        return view;
    }();
    return *instance;
}

void ZRBBSView::showZRBBSViewWithUrl(const std::string& url)
{
    ZRBBSView& view = shareInstance();
    view.requestWithUrl(url);
    view.show();
}
