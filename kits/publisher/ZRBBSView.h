// The publisher's community page over the game.
#pragma once

#include <string>

#include "kits/publisher/ZRWebViewController.h"

class ZRBBSView : public ZRWebViewController
{
  public:
    const char* className() const override { return "ZRBBSView"; }

    static ZRBBSView& shareInstance();
    // Loads the address in the one page and shows it.
    static void showZRBBSViewWithUrl(const std::string& url);
};
