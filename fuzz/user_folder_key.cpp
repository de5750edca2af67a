// Fuzz target: the key of a game's user folders, made from the bundle identifier of its
// AppInfo.plist (outside text) or from its folder's path. Whatever the text, the key is one
// safe folder name: it can never lead to another folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/ios/UserFolders.h"

using engine::UserFolders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string fromIdentifier = UserFolders::keyFor(text, "/games/probe");
    const std::string fromFolder = UserFolders::folderKey("/games/" + text);
    if (!UserFolders::isSafeIdentifier(fromIdentifier) || !UserFolders::isSafeIdentifier(fromFolder))
        std::abort();
    return 0;
}
