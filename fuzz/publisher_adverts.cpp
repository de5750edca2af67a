// Fuzz target: what the advert and version services send the publisher kit: the banner list
// reply, banner images, and the version reply with the prompt's decision on it.
#include "host/MainQueue.h"
#include "host/ui/Image.h"
#include "kits/publisher/ZRAdView.h"
#include "kits/publisher/ZRUtils.h"
#include "kits/publisher/ZRVersionPrompt.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ZRAdView::adsFromReply(bytes);
    host::ui::ImageStore::decode(data, size);
    ZRVersionPrompt::handleAppVersionUpdateByInfo(ZRUtils::parseJSONObject(bytes, "fuzzed version reply"), "1.0.0");
    host::MainQueue::drain();
    return 0;
}
