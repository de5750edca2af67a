// The channel kit's small files: whole-text reads and writes (mode 0600, since some hold
// tokens or ids), the device id files, and removal confined to one folder.
#pragma once

#include <string>

class JQKitFiles
{
  public:
    // Files larger than this are not read.
    static constexpr size_t kMaxTextBytes = 1 << 20;

    static bool exists(const std::string& path);
    static bool readText(const std::string& path, std::string& text);
    // Atomic: a temporary file renamed over the old one.
    static bool writeText(const std::string& path, const std::string& text, bool atomic);
    static bool appendText(const std::string& path, const std::string& text);

    // "devid" of the property list named by the shared device id file, when that names an
    // absolute path to a regular file inside the configured folder (after resolving links);
    // empty otherwise.
    static std::string sharedDeviceId();
    // "DEVID" inside "DEVID" of the Library folder's "devid.plist"; empty without one.
    static std::string libraryDeviceId();

    // The path of `relative` inside `folder` when it is a plain relative path (no "..", not
    // absolute, no empty or "." parts after normalising) whose existing parts are no links;
    // empty otherwise. `folder` ends with "/".
    static std::string confinedPath(const std::string& folder, const std::string& relative);
    // Removes a file or a folder with everything in it, never following links.
    static bool removeTree(const std::string& path);
};
