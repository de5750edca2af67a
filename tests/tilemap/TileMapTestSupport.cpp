// Tile-map test helpers.
#include "tests/tilemap/TileMapTestSupport.h"

#include <zlib.h>

#include <filesystem>

#include "tests/support/ScratchFolder.h"

namespace tilemaptest {

namespace {

// This is standard base64: every 3 input bytes become 4 characters, and a short final group is
// padded with '='. For example, the single byte 0x01 gives chunk 0x010000 and the text "AQ==".
// Empty input gives an empty string.
std::string base64(const std::vector<unsigned char>& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            chunk |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            chunk |= bytes[i + 2];
        out += alphabet[(chunk >> 18) & 63];
        out += alphabet[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[chunk & 63] : '=';
    }
    return out;
}

// Compresses in one deflate call with Z_FINISH into a buffer of at least deflateBound bytes, then
// trims to total_out. Window bits 31 add a gzip wrapper, while 15 gives a zlib one.
std::vector<unsigned char> deflated(const std::vector<unsigned char>& raw, bool gzip)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&stream, uLong(raw.size())) + 32);
    stream.next_in = const_cast<unsigned char*>(raw.data());
    stream.avail_in = uInt(raw.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

std::string layerData(const std::vector<uint32_t>& gids, Packing packing)
{
    // Each gid becomes four bytes, lowest first. For example, 0x80000003 gives 03 00 00 80, so
    // flip flags in the high bits survive encoding.
    std::vector<unsigned char> raw;
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            raw.push_back(static_cast<unsigned char>(gid >> shift));
    // Zlib and Gzip compress the same raw bytes and differ only in their wrapper.
    if (packing != Packing::Plain)
        raw = deflated(raw, packing == Packing::Gzip);
    return base64(raw);
}

std::string dataElement(const std::vector<uint32_t>& gids, Packing packing)
{
    // The compression attribute must match the packing that layerData used; Plain writes none.
    const char* compression = packing == Packing::Zlib ? " compression=\"zlib\""
                              : packing == Packing::Gzip ? " compression=\"gzip\""
                                                         : "";
    return std::string("<data encoding=\"base64\"") + compression + ">" + layerData(gids, packing) + "</data>";
}

std::string mapDocument(const std::string& mapAttributes, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" " + mapAttributes + ">\n" + body +
           "\n</map>\n";
}

std::string freshFolder(const std::string& name)
{
    const std::filesystem::path folder = testsupport::scratchFolder() + "/tilemap-" + name;
    // Earlier contents are removed first, so the folder is empty even when a test of the same name
    // ran before.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace tilemaptest
