// Images of the view toolkit: premultiplied RGBA pixels read from PNG files, and the named
// images of the application bundle (a name without an extension gets ".png").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/Geometry.h"

namespace host::ui {

struct Image
{
    int width = 0; // pixels
    int height = 0;
    float scale = 1.0f;          // pixels per point ("@2x" files are 2)
    std::vector<uint8_t> pixels; // premultiplied RGBA, top row first

    Size size() const { return {width / scale, height / scale}; }
};

using ImageRef = std::shared_ptr<const Image>;

class ImageStore
{
  public:
    // Largest width or height of an image that is read, and largest file.
    static constexpr int kMaxSide = 4096;
    static constexpr long kMaxFileBytes = 16L << 20;

    // The folder named images are looked up in (the application bundle).
    static void setBundleRoot(const std::string& folder);
    static const std::string& bundleRoot();

    // The image at a path relative to the bundle, or none for: an empty name, an absolute
    // path, a ".." component, a path that resolves (through links) outside the bundle, a
    // missing or unreadable file, or an image over the size caps. Images are kept once read.
    static ImageRef named(const std::string& name);
    // Reads a PNG file (size caps apply); none on failure.
    static ImageRef load(const std::string& path);
    // Decodes PNG bytes (size caps apply); none on failure.
    static ImageRef decode(const uint8_t* data, size_t size);
    static void clearCache();
};

} // namespace host::ui
