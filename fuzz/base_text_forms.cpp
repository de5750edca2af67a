// Fuzz target: the readers of outside text in the base layer (the "{x,y}" / "{{x,y},{w,h}}"
// forms of sprite-sheet descriptions, UTF-8 decoding of label text, and names that files give
// for other files, which must never lead out of the game).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccResourceName.h"
#include "engine/base/ccUTF8.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCPointParseString(text.c_str());
    CCSizeParseString(text.c_str());
    CCRectParseString(text.c_str());

    int count = 0;
    std::unique_ptr<unsigned short[]> all(ccDecodeUTF8ToUTF16(text.c_str(), -1, &count));
    // A byte limit cuts the text anywhere, possibly inside a character.
    int limit = static_cast<int>(size / 2);
    std::unique_ptr<unsigned short[]> part(ccDecodeUTF8ToUTF16(text.c_str(), limit, &count));

    // A kept name is in normal form and stays below its folder's root: never a climbing part.
    for (const char* folder : {"", "maps/"}) {
        const std::string path = ccContainedResourcePath(folder, text);
        if (!path.empty() &&
            (path == ".." || path.compare(0, 3, "../") == 0 || path[0] == '/' || ccNormalResourcePath(path) != path))
            std::abort();
    }
    return 0;
}
