/*
 * Resolves kit image names under the SdkResource.bundle folder, refusing blank names.
 */
#include "kits/channel/JQResourceHandle.h"

#include "kits/channel/JQFoundation.h"

host::ui::ImageRef JQResourceHandle::imageAt(const std::string& name)
{
    if (JQFoundation::stringIsnilOrEmptyOrSpace(name))
        return nullptr;
    return host::ui::ImageStore::named("SdkResource.bundle/" + name);
}
