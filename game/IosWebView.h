// IosWebView: the layer that Utils::openUrlIn adds to the running scene for a web page; its
// child FMLayerWebView carries the page. The empty layer stays after the page is closed.
#pragma once

#include <string>

#include "engine/render/CCLayer.h"

class IosWebView : public engine::CCLayer
{
  public:
    static IosWebView* create(const std::string& url);
    virtual bool initWithUrl(const std::string& url);
};
