// The application's open-URL service for the kits: http and https addresses only, opened in
// the desktop browser (started without a shell) when the client has a display; every address
// opened is recorded, since headless runs have nothing to open. A page the browser does not
// open is told in the window, as the web page stand-in tells it. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace host::ui {

// False for any other scheme (nothing is recorded or started then).
bool openURL(const std::string& url);
// Hands the address to the desktop browser, as openURL does with a display: when the browser
// cannot be started, or its opener fails later, a toast on the key window says why. False
// when it could not be started.
bool openInDesktop(const std::string& url);
// The addresses opened, oldest first.
const std::vector<std::string>& openedURLs();
void clearOpenedURLs();

} // namespace host::ui
