// The channel kit's device kind as its screens size themselves by it: 1 phone, 2 tablet.
#pragma once

namespace kits::channel {

// Whether the kit lays its screens out for a tablet.
bool kitIsTablet();

} // namespace kits::channel
