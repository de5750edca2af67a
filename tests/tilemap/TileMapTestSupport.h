// Helpers of the tile-map tests: TMX documents and their layer data made at test time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tilemaptest {

enum class Packing { Plain, Zlib, Gzip };

// The base64 text of the tile ids (little-endian words), optionally deflated first.
std::string layerData(const std::vector<uint32_t>& gids, Packing packing);

// A <data> element holding the ids in the given packing.
std::string dataElement(const std::vector<uint32_t>& gids, Packing packing);

// A whole map document: the map element with the given attributes around the body.
std::string mapDocument(const std::string& mapAttributes, const std::string& body);

// A fresh empty folder in the run's scratch folder, named after the test.
std::string freshFolder(const std::string& name);

} // namespace tilemaptest
