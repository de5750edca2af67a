// The channel kit's images: looked up in the "SdkResource.bundle" folder of the application
// bundle.
#pragma once

#include <string>

#include "host/ui/Image.h"

class JQResourceHandle
{
  public:
    // The image of that name in the kit's bundle, or none for a blank name or a missing file.
    static host::ui::ImageRef imageAt(const std::string& name);
};
