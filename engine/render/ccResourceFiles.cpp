// Resource reading for the render code, over the file utilities.
#include "engine/render/ccResourceFiles.h"

#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

std::string ccFullPathForResource(const char* name)
{
    if (!name || !*name)
        return std::string();
    return CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
}

unsigned char* ccReadResourceFile(const char* name, unsigned long* size)
{
    *size = 0;
    if (!name)
        return nullptr;
    return CCFileUtils::sharedFileUtils()->readFileData(name, "rb", size);
}

}  // namespace engine
