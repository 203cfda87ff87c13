#pragma once
// The SDL window and its OpenGL ES 3.0 context. With `headless` the offscreen video driver gives a
// context and no display: the same drawing, nothing shown, no events.
#include <memory>
#include <string>

struct SDL_Window;
struct _SDL_Sensor;

namespace ct {

class Application;

struct WindowOptions {
    std::string title = "Crosstown";
    int width = 1280, height = 720;
    bool headless = false;
    bool vsync = true;
};

/// Tells the player in a message box on the desktop why the game cannot start, and waits for the box
/// to be closed; without a desktop it does nothing (the reason goes to the terminal as well).
void ShowStartError(const std::string& text);

class SdlWindow {
public:
    /// None, with the reason in `error`, when no window or no GL ES 3 context can be made.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Hands this frame's window events to the running game: size, focus, pause, quit and input.
    void PumpEvents(Application& app);
    void Swap();
    bool headless() const { return headless_; }
    bool vsync() const { return vsync_; }
    /// The drawable size in pixels.
    void Size(int& width, int& height) const;

private:
    SdlWindow() = default;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool headless_ = false;
    bool vsync_ = false;
    bool sensorStarted_ = false;
    _SDL_Sensor* accelerometer_ = nullptr;  ///< the device's, where it has one
    int fingers_[16] = {};
    int sleepTimeout_ = 0;  ///< the screen-sleep timeout last applied; 0 before the first
    long long fingerIds_[16] = {};
};

}  // namespace ct
