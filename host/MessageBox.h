// A non-blocking message box: shown with SDL when a window can be shown, otherwise nothing
// (the caller logs the message either way).
#pragma once
#include <string>

namespace host {

// Returns at once; the box is shown on its own thread. Returns whether a box was shown.
bool showMessageBox(const std::string& title, const std::string& message);

}  // namespace host
