/*
 * Makes DeviceState's openUrl hand its address to SDL_OpenURL, giving true only when SDL returns
 * 0.
 */
#include "backend/device/sdl_device.h"

#include <SDL.h>

#include "platform/core/application.h"
#include "platform/device/device.h"

namespace ct {

void InstallDeviceBackend(Application& app) {
    app.Get<DeviceState>().openUrl = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
}

}  // namespace ct
