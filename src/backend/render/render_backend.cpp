/*
 * Connects the renderer and the sprite loader to a device that draws through OpenGL ES in an SDL
 * window. One route stores a factory that opens a hidden window when it is called; the other opens
 * a visible window at once and hands the finished device over. On both routes the window moves
 * into the device, which owns it from then on.
 */
#include "backend/render/render_backend.h"

#include "backend/render/gl_device.h"
#include "backend/render/window.h"
#include "platform/canvas/graphic.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/render/assets/render_assets.h"
#include "platform/render/render_system.h"

namespace ct {

void InstallRenderBackend(Application& app) {
    InstallImageCodecs(app);
    // The canvas's sprites and the renderer's textures come from the same pictures.
    app.Get<Sprites>().loader = [](const std::string& path) -> std::shared_ptr<Texture> {
        std::string error;
        auto t = RenderAssets::Get().LoadTexture(path, &error);
        if (!t) Log::Error("{}", error);
        return t;
    };
    auto& rs = app.Get<RenderSystem>();
    rs.deviceFactory = [](std::string& error) -> std::unique_ptr<RenderDevice> {
        WindowOptions o;
        o.headless = true;
        auto window = SdlWindow::Open(o, error);
        if (!window) return nullptr;
        return GlDevice::Create(std::move(window), error);
    };
}

bool OpenGameWindow(Application& app, int width, int height, std::string& error, SdlWindow** windowOut) {
    WindowOptions o;
    o.width = width;
    o.height = height;
    auto window = SdlWindow::Open(o, error);
    if (!window) return false;
    // Kept because the device takes the window over: the pointer, also given to the caller, holds
    // only while that device lives.
    SdlWindow* raw = window.get();
    auto device = GlDevice::Create(std::move(window), error);
    if (!device) return false;
    int w = 0, h = 0;
    raw->Size(w, h);
    Screen::SetSize(w, h);
    app.Get<RenderSystem>().SetDevice(std::move(device));
    if (windowOut) *windowOut = raw;
    return true;
}

}  // namespace ct
