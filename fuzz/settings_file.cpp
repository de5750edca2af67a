// Fuzz target: the settings (user-defaults) store. The input is written both as the settings
// property list and as the older XML file whose keys move into it on first use; the store is
// opened, every kind of value is read under a few keys (moving them), one value is set, and
// the store is written and closed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/ios/CCUserDefault.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    // The store's folders live under a folder of this process, never the user's own.
    static const bool ready = setenv("ENGINE_USER_ROOT", testsupport::scratchFolder().c_str(), 1) == 0;
    if (!ready)
        return 0;
    const std::string settings = CCUserDefault::getSettingsFilePath();
    const std::string legacy = CCUserDefault::getXMLFilePath();
    writeFile(settings, data, size);
    writeFile(legacy, data, size);

    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    double sum = 0;
    for (const char* key : {"music", "volume", "name", "key", "level"}) {
        sum += store->getBoolForKey(key) + store->getIntegerForKey(key) + store->getFloatForKey(key) +
               store->getDoubleForKey(key) + store->getStringForKey(key).size();
    }
    store->setStringForKey("fuzz", "value");
    store->flush();
    CCUserDefault::purgeSharedUserDefault();
    volatile double sink = sum;
    (void)sink;
    std::remove(settings.c_str());
    std::remove(legacy.c_str());
    return 0;
}
