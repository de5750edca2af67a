// Fuzz target: cipher texts and records the channel kit reads: Base64 DES text under the
// account and report keys (the kit's decryption and the fake services' own), and the
// run-time record file.
#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQKitSettings.h"
#include "tests/support/KitFakeServer.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setenv("ENGINE_USER_ROOT", testsupport::scratchFolder().c_str(), 1);
        JQKitSettings::set(JQKitSettings::kCipherIV, "5e1b9d07c3a6f248");
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"k$2Wq!7Z", "tQ3vN8pLe", ""}) {
        DESUtils::decryptUseDES(text, key);
        std::string plain;
        testsupport::KitFakeServer::decrypt(text, key, "5e1b9d07c3a6f248", plain);
    }
    const std::string record = engine::CCFileUtilsIOS::documentsDirectory() + "TimeStatistics.txt";
    if (FILE* file = std::fopen(record.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    DESUtils::readTimeRecord();
    return 0;
}
