#include "kits/channel/JQResourceHandle.h"

#include "kits/channel/JQFoundation.h"

namespace kits::channel {

host::ui::ImageRef JQResourceHandle::imageAt(const std::string& name)
{
    if (JQFoundation::stringIsnilOrEmptyOrSpace(name))
        return nullptr;
    return host::ui::ImageStore::named("SdkResource.bundle/" + name);
}

} // namespace kits::channel
