// ZRBBSView.
#include "kits/publisher/ZRBBSView.h"

// Loads the new address into the one shared page before showing it.
ZRBBSView& ZRBBSView::shareInstance()
{
    return sharedPage<ZRBBSView>();
}

void ZRBBSView::showZRBBSViewWithUrl(const std::string& url)
{
    ZRBBSView& view = shareInstance();
    view.requestWithUrl(url);
    view.show();
}
