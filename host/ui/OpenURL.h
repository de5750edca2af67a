// The application's open-URL service for the kits: http and https addresses only, opened in
// the desktop browser (started without a shell) when the client has a display; every address
// opened is recorded, since headless runs have nothing to open. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace host::ui {

// False for any other scheme (nothing is recorded or started then).
bool openURL(const std::string& url);
// The addresses opened, oldest first.
const std::vector<std::string>& openedURLs();
void clearOpenedURLs();

} // namespace host::ui
