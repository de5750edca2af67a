// Hands an address to the platform to open (leaving the game): http and https only.
#pragma once

#include <functional>
#include <string>

class JQUrlOpener
{
  public:
    using Opener = std::function<bool(const std::string& url)>;

    // Whether the address was handed on; false for any other scheme or when the opener failed.
    static bool openURL(const std::string& url);
    static bool isWebAddress(const std::string& url);
    // Replaces the platform's opener (the desktop browser, whose failures the key window
    // tells); an empty one restores it. Tests and tools that must not leave the process record
    // the addresses instead.
    static void setOpener(Opener opener);
};
