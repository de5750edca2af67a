// Fuzz target: the channel kit's settings bundle file and what is derived from its values
// (service addresses, the time-out, the cipher under the configured IV and keys).
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQKitSettings.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    JQKitSettings::reload();
    for (const auto& entry : JQKitSettings::readSettings(data, size))
        JQKitSettings::set(entry.first, entry.second);
    JQKitSettings::serviceURL(JQKitSettings::kUserService);
    JQKitSettings::requestTimeoutSeconds();
    if (const auto text = DESUtils::encryptUseDES("abc", JQKitSettings::value(JQKitSettings::kAccountKey)))
        DESUtils::decryptUseDES(*text, JQKitSettings::value(JQKitSettings::kAccountKey));
    return 0;
}
