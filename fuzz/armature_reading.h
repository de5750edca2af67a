// What the armature fuzz targets share: each input read into a fresh data manager as one
// armature file of the given format, then every record it produced walked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzarmature {

enum class Format { Xml, Json };

void readAndWalk(const uint8_t* data, size_t size, Format format);

}  // namespace fuzzarmature
