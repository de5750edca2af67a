// PNG reading for the view toolkit and the named-image lookup in the application bundle,
// confined to the bundle folder.
#include "host/ui/Image.h"

#include <png.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace host::ui {

namespace {

// Guards the bundle root and the cache that named, setBundleRoot and clearCache touch.
std::mutex s_mutex;
std::string s_root = ".";
// Keyed by the file name after ".png" is appended, so "a" and "a.png" share one entry.
std::map<std::string, ImageRef> s_cache;

// The real path of an existing file, or empty.
std::string realPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// Splits at each slash, the text after the last slash being the final component: "a/../b" and ".."
// match, while "a..b" and "..." do not.
bool hasDotDotComponent(const std::string& name)
{
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// A dot counts only after the last slash and not as that component's first character, so
// "dir.v/icon" and "a/.x" get ".png" appended.
bool hasExtension(const std::string& name)
{
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

} // namespace

void ImageStore::setBundleRoot(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // An empty folder means the working directory; the cache is emptied because its entries came
    // from the old root.
    s_root = folder.empty() ? "." : folder;
    s_cache.clear();
}

const std::string& ImageStore::bundleRoot()
{
    return s_root;
}

ImageRef ImageStore::load(const std::string& path)
{
    struct stat info;
    // Missing files, non-regular files such as folders, and files over kMaxFileBytes are refused
    // before any byte is read.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileBytes)
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return nullptr;
    // decode returns a const image; the cast lets load set the scale on the fresh image, which
    // nothing else holds yet.
    auto image = std::const_pointer_cast<Image>(decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // Any path containing "@2x." gets two pixels per point, so its size() in points is half its
    // pixel size.
    if (image && path.find("@2x.") != std::string::npos)
        image->scale = 2.0f;
    return image;
}

ImageRef ImageStore::decode(const uint8_t* data, size_t size)
{
    if (!data || size == 0 || size > static_cast<size_t>(kMaxFileBytes))
        return nullptr;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header, so width and height are checked before pixel memory is allocated.
    if (!png_image_begin_read_from_memory(&image, data, size))
        return nullptr;
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return nullptr;
    }
    // Asks libpng for 8-bit RGBA whatever the file stores, four bytes per pixel, which the
    // premultiply loop relies on.
    image.format = PNG_FORMAT_RGBA;
    auto out = std::make_shared<Image>();
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    // Premultiplies each colour by alpha with rounding: 200 at alpha 128 gives (200*128+127)/255 =
    // 100.
    for (size_t i = 0; i < out->pixels.size(); i += 4) {
        const unsigned a = out->pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            out->pixels[i + c] = static_cast<uint8_t>((out->pixels[i + c] * a + 127) / 255);
    }
    return out;
}

ImageRef ImageStore::named(const std::string& name)
{
    // Absolute names and ".." components are refused before the file system is touched.
    if (name.empty() || name[0] == '/' || hasDotDotComponent(name))
        return nullptr;
    const std::string file = hasExtension(name) ? name : name + ".png";
    std::lock_guard<std::mutex> lock(s_mutex);
    auto cached = s_cache.find(file);
    if (cached != s_cache.end())
        return cached->second;
    // Links may point anywhere: the resolved file must still lie in the resolved bundle.
    const std::string root = realPath(s_root);
    const std::string resolved = realPath(s_root + "/" + file);
    // The file must lie strictly below the root: with root "/b", "/b/x.png" passes, "/bx/y.png"
    // fails the slash check and "/b" fails the length check.
    if (root.empty() || resolved.size() <= root.size() + 1 || resolved.compare(0, root.size(), root) != 0 ||
        resolved[root.size()] != '/')
        return nullptr;
    ImageRef image = load(resolved);
    // Failures are not cached, so a file added later is found on the next call.
    if (image)
        s_cache[file] = image;
    return image;
}

void ImageStore::clearCache()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_cache.clear();
}

} // namespace host::ui
