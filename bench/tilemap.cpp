// Tile-map mark of our engine: a 120 x 120 orthogonal map of 32 x 32 tiles (14,400 tiles, one
// layer inside one atlas's 16,384 quads) from a TMX file with zlib layer data, scrolled every
// frame across a headless 640 x 1136 window on Mesa's software GL, every frame closed by the
// surface's present (one frame left in flight). The peer's scene (bench/tilemark/peer) draws
// the same tiles from a SpriteBatch; bench/run.sh runs both and compares frames per second.
//
// Prints "tilemark engine=ours load_ms=L mean_ms=M p95_ms=P fps=F frames=N faults_per_frame=X
// raster_share=S" (minor page faults of the measured frames and the share of their CPU time in
// the rasteriser's threads), with the client's heap settings (see bench/client_heap.h).
// Environment: TILE_WARMUP, TILE_FRAMES.
#include <GLES2/gl2.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/client_heap.h"
#include "bench/frame_counters.h"
#include "bench/pixel_projection.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTMXTiledMap.h"
#include "engine/render/ccQuadLayout.h"
#include "engine/runtime/CCConfiguration.h"
#include "host/GLSurface.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

// The map both engines draw (see bench/tilemark/peer/main.lua).
constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kCells = 120;
constexpr int kTile = 32;
constexpr int kSheetTiles = 8; // tiles per row and column of the 256 x 256 sheet
constexpr float kScrollPerFrame = 3.f;

int envInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// The tile of a cell, the same rule as the peer's: 64 tiles picked by position.
int gidAt(int x, int y)
{
    return 1 + (x * 7 + y * 13) % (kSheetTiles * kSheetTiles);
}

bool writeSheet(const std::string& path)
{
    const int side = kTile * kSheetTiles;
    std::vector<unsigned char> rgba(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned char* p = &rgba[(size_t(y) * side + x) * 4];
            const int tile = (y / kTile) * kSheetTiles + x / kTile;
            p[0] = static_cast<unsigned char>(tile * 4);
            p[1] = static_cast<unsigned char>(255 - tile * 3);
            p[2] = static_cast<unsigned char>((x % kTile) * 8);
            p[3] = 255;
        }
    auto* image = new CCImage();
    const bool ok = image->initWithImageData(rgba.data(), int(rgba.size()), CCImage::kFmtRawData, side, side, 8) &&
                    image->saveToFile(path.c_str(), false);
    image->release();
    return ok;
}

bool writeMap(const std::string& path)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                raw.push_back(static_cast<unsigned char>(uint32_t(gidAt(x, y)) >> shift));
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())) != Z_OK)
        return false;
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (uLongf i = 0; i < packedSize; i += 3) {
        uint32_t chunk = uint32_t(packed[i]) << 16;
        if (i + 1 < packedSize)
            chunk |= uint32_t(packed[i + 1]) << 8;
        if (i + 2 < packedSize)
            chunk |= packed[i + 2];
        text += alphabet[(chunk >> 18) & 63];
        text += alphabet[(chunk >> 12) & 63];
        text += i + 1 < packedSize ? alphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < packedSize ? alphabet[chunk & 63] : '=';
    }
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    std::fprintf(file,
                 "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" width=\"%d\" "
                 "height=\"%d\" tilewidth=\"%d\" tileheight=\"%d\">\n<tileset firstgid=\"1\" name=\"sheet\" "
                 "tilewidth=\"%d\" tileheight=\"%d\"><image source=\"sheet.png\"/></tileset>\n<layer name=\"ground\" "
                 "width=\"%d\" height=\"%d\"><data encoding=\"base64\" compression=\"zlib\">%s</data></layer>\n"
                 "</map>\n",
                 kCells, kCells, kTile, kTile, kTile, kTile, kCells, kCells, text.c_str());
    return std::fclose(file) == 0;
}

double now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main()
{
    bench::clientHeap();
    std::string error;
    std::unique_ptr<host::GLSurface> surface = host::GLSurface::create(kWidth, kHeight, &error);
    if (!surface) {
        std::fprintf(stderr, "tilemark: no GL context: %s\n", error.c_str());
        return 1;
    }
    CCConfiguration::sharedInstance()->gatherGPUInfo();
    glViewport(0, 0, kWidth, kHeight);
    pixelProjection(float(kWidth), float(kHeight));
    const std::string& folder = testsupport::scratchFolder();
    const std::string map = folder + "/map.tmx";
    if (!writeSheet(folder + "/sheet.png") || !writeMap(map)) {
        std::fprintf(stderr, "tilemark: cannot write the map to %s\n", folder.c_str());
        return 1;
    }
    // The shaders and the quads' shared index buffer are the process's, not the map's: a
    // running client has them from its first scene, and the peer makes its own before its
    // load starts.
    CCShaderCache::sharedShaderCache();
    ccQuadIndexBuffer();
    const double loadStart = now();
    CCTMXTiledMap* tiled = CCTMXTiledMap::create(map.c_str());
    const double loadMs = now() - loadStart;
    if (!tiled) {
        std::fprintf(stderr, "tilemark: the map does not load\n");
        return 1;
    }
    tiled->retain();
    const int warmup = envInt("TILE_WARMUP", 20);
    const int measured = envInt("TILE_FRAMES", 300);
    const float range = float(kCells * kTile - kWidth);
    std::vector<double> times;
    bench::FrameCounters counters;
    for (int i = 0; i < warmup + measured; ++i) {
        if (i == warmup)
            counters = bench::FrameCounters();
        const double start = now();
        const float scroll = std::fmod(float(i) * kScrollPerFrame, range);
        tiled->setPosition(CCPoint(-scroll, -scroll * 0.5f));
        glClear(GL_COLOR_BUFFER_BIT);
        tiled->visit();
        surface->present();
        if (i >= warmup)
            times.push_back(now() - start);
    }
    double sum = 0;
    for (double t : times)
        sum += t;
    std::sort(times.begin(), times.end());
    const double mean = sum / double(measured);
    std::printf("tilemark engine=ours load_ms=%.1f mean_ms=%.2f p95_ms=%.2f fps=%.1f frames=%d faults_per_frame=%.1f "
                "raster_share=%.2f\n",
                loadMs, mean, times[std::min(times.size() - 1, size_t(double(measured) * 0.95))], 1000.0 / mean,
                measured, counters.faultsPerFrame(measured), counters.rasterShare());
    tiled->release();
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    return 0;
}
