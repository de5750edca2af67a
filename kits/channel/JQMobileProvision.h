// The application's embedded provisioning profile ("embedded.mobileprovision" in the bundle):
// the property list inside its signed envelope, read once and kept.
#pragma once

#include <optional>

#include "engine/platform/ios/CCPropertyList.h"

class JQMobileProvision
{
  public:
    // The profile's dictionary; an empty dictionary without a profile file; none when the file
    // cannot be read or holds no readable property list (then the next call tries again).
    static std::optional<engine::PlistValue> getMobileProvision();
    // The dictionary inside a profile's bytes, or none (with a log line saying why).
    static std::optional<engine::PlistValue> extract(const std::string& bytes);
    // Forgets the kept result (tests, and a bundle that changed).
    static void reload();
};
