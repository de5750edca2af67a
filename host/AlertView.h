// Alert views: a title, a message and one button. Shown by the installed presenter (the view
// toolkit's alert over the game, legible at the game's size), else as a message box when a
// window can be shown; every alert is also kept in a list of what was shown, and headless
// runs print it, since they have nothing to look at. Main thread only.
#pragma once

#include <functional>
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
// Installs what shows alerts from now on (null: back to the message box).
void setAlertPresenter(std::function<void(const Alert&)> presenter);
// The alerts shown since the start or the last clearShownAlerts, oldest first.
std::vector<Alert> shownAlerts();
void clearShownAlerts();

} // namespace host
