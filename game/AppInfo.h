// The application's information values: its bundle identifier and the ids and keys the kits
// and the sharing service are registered with. They are settings, read from "AppInfo.plist"
// through the search paths (update folder first), never built into the code and never
// logged. A missing file or key reads as the empty text. Main thread only.
#pragma once

#include <string>

class AppInfo
{
  public:
    static std::string value(const std::string& key);
    // A setting holding a number above 0 and at most `most`; `fallback` when it is missing or
    // holds anything else.
    static double number(const std::string& key, double fallback, double most);
    // Reads the file again at the next value().
    static void reload();
};
