// Fuzz target: what the publisher's web pages send back to the kit: addresses with percent
// escapes, the login page's "js-oc" commands and their payloads, and the log's masking of
// sessions and tokens in them.
#include "kits/publisher/ZRUtils.h"
#include "kits/publisher/ZRWebText.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string address = ZRWebText::percentDecoded(bytes).value_or(bytes);
    ZRUtils::redacted(address);
    ZRWebText::origin(address);
    ZRWebText::escapedForURL(address);
    if (const auto command = ZRWebText::bridgeCommand(address))
        ZRUtils::parseJSON(command->payload, "fuzzed page command");
    return 0;
}
