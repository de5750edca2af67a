// Fuzz target: the web view's scan of a page for its links (pages come from the publisher's
// servers), and the layout that shows each link as a button.
#include "host/ui/WebView.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto view = host::ui::make<host::ui::WebView>(host::ui::Rect(0, 0, 320, 480));
    view->showPageHTML(std::string(reinterpret_cast<const char*>(data), size));
    view->layoutSubviews();
    return 0;
}
