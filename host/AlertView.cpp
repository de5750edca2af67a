// Alerts through SDL's message box on a thread of its own (SDL's boxes block until dismissed);
// headless, the alert goes to the output instead.
#include "host/AlertView.h"

#include <SDL.h>

#include <cstdio>
#include <thread>

#include "host/Video.h"

namespace host {

namespace {

std::vector<Alert>& history()
{
    static std::vector<Alert> alerts;
    return alerts;
}

std::function<void(const Alert&)>& presenter()
{
    static std::function<void(const Alert&)> installed;
    return installed;
}

} // namespace

void setAlertPresenter(std::function<void(const Alert&)> show)
{
    presenter() = std::move(show);
}

void showAlert(const Alert& alert)
{
    history().push_back(alert);
    if (isHeadless())
        std::printf("alert: %s: %s [%s]\n", alert.title.c_str(), alert.message.c_str(), alert.button.c_str());
    if (presenter()) {
        presenter()(alert);
        return;
    }
    if (isHeadless())
        return;
    std::thread([alert] {
        const SDL_MessageBoxButtonData button = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, alert.button.c_str()};
        const SDL_MessageBoxData data = {
            SDL_MESSAGEBOX_INFORMATION, nullptr, alert.title.c_str(), alert.message.c_str(), 1, &button, nullptr};
        int pressed = 0;
        SDL_ShowMessageBox(&data, &pressed);
    }).detach();
}

std::vector<Alert> shownAlerts()
{
    return history();
}

void clearShownAlerts()
{
    history().clear();
}

} // namespace host
