// Alert views: a title, a message and one button. Shown as a message box when a window can
// be shown; every alert is also kept in a list of what was shown, since headless runs have
// nothing to look at. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace host {

struct Alert
{
    std::string title;
    std::string message;
    std::string button;
};

void showAlert(const Alert& alert);
// The alerts shown since the start or the last clearShownAlerts, oldest first.
std::vector<Alert> shownAlerts();
void clearShownAlerts();

} // namespace host
