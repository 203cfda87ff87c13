/*
 * Opens an SDL window with an OpenGL ES 3.0 context, visible or headless, and feeds the desktop's
 * events to the game. Opening goes in steps, each recorded in a member, so that the destructor can
 * undo just those that were reached. Once a frame's worth of events is waiting, the pump drains
 * SDL's queue: pointers, keys, text and wheel go into the shared input record, while focus, pause,
 * quit and size changes go to the application and Screen. Positions are handed on in drawable
 * pixels counted from the bottom left. A headless window takes no events and swaps nothing.
 */
#include "backend/render/window.h"

#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>

#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/input/input_events.h"

namespace ct {

// Starts the video system for itself, since it may be called when no window could be opened. SDL
// counts the starts of a subsystem, so the matching quit leaves one that was already running as it
// was.
void ShowStartError(const std::string& text) {
    // The video system picks the desktop's own kind of box; without one there is no desktop to ask.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Crosstown cannot start", text.c_str(), nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {
/// Keeps every loaded library, the GL driver among them, to the end of the process. The driver keeps
/// process-wide state in its globals; unloading it when a game run ends (tests and the playtest
/// driver start the game again and again) would throw that away, to be built again at some cost.
void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program reports an empty name and is passed over. RTLD_NOLOAD finds a
            // library only if it is loaded already, and RTLD_NODELETE marks it to stay; the mark
            // outlasts the handle, so the handle can be closed at once.
            if (info->dlpi_name && *info->dlpi_name)
                if (void* h = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
            // Zero carries the walk on to the next library; another value would end it.
            return 0;
        },
        nullptr);
}
}  // namespace

// Returns null with the reason on failure; the half-built window is then destroyed, and its
// destructor releases what had been started.
std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& o, std::string& error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->headless_ = o.headless;
    // Set before the video system starts, because that is when SDL picks its driver.
    if (o.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("the video system cannot start: ") + SDL_GetError();
        return nullptr;
    }
    w->videoStarted_ = true;
    // With no display SDL falls back to drivers that show nothing: a game window there would run unseen.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A driver named in the environment is a deliberate choice and is accepted even if it shows
    // nothing. An empty value counts as not set.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!o.headless && !(asked && *asked) &&
        (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        error = "there is no display to open a window on";
        return nullptr;
    }
    // SDL reads these attributes while it makes the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL |
                   (o.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // A headless window only carries the context, so 16 by 16 is enough; Size reports the Screen's
    // size in its place.
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  o.headless ? 16 : o.width, o.headless ? 16 : o.height, flags);
    if (!w->window_) {
        error = std::string("no window can be opened: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL ES 3.0 context can be made: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Comes after the context is made, when the GL driver has been loaded and can be pinned with
    // the rest.
    PinLoadedLibraries();
    // True only if the window is visible, vsync was asked for and the driver accepted it.
    w->vsync_ = !o.headless && o.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (o.headless) SDL_GL_SetSwapInterval(0);
    // A phone or tablet's accelerometer steers in the tilt scheme; most desktops have none.
    if (!o.headless && SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        // Noted apart from the accelerometer, so that the subsystem is stopped even when no such
        // sensor is found. A missing sensor does not make Open fail.
        w->sensorStarted_ = true;
        for (int i = 0; i < SDL_NumSensors() && !w->accelerometer_; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) w->accelerometer_ = SDL_SensorOpen(i);
    }
    return w;
}

// Undoes Open in reverse order: the context goes before its window, and the window before the
// video system. Each test skips a step that Open did not reach.
SdlWindow::~SdlWindow() {
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    if (sensorStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The size in drawable pixels, which on a high-density display can be larger than the window's own
// size.
void SdlWindow::Size(int& width, int& height) const {
    if (headless_) {
        width = Screen::width();
        height = Screen::height();
        return;
    }
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::Swap() {
    if (!headless_) SDL_GL_SwapWindow(window_);
}

namespace {
const char* KeyName(SDL_Keycode key) {
    const char* n = SDL_GetKeyName(key);
    return n && *n ? n : "Unknown";
}
}  // namespace

// Drains all waiting events without blocking. It appends to the lists of the input record and does
// not clear them.
void SdlWindow::PumpEvents(Application& app) {
    if (headless_) return;
    // SDL is called only when the setting has changed. Every value other than kNeverSleep lets the
    // screen saver run.
    if (const int timeout = Screen::sleepTimeout(); timeout != sleepTimeout_) {
        sleepTimeout_ = timeout;
        if (timeout == Screen::kNeverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    auto& in = app.Get<InputEvents>();
    // The sizes start at 1, and the divisions below keep the divisor at 1 or more, so a window of
    // no size cannot divide by zero.
    int winW = 1, winH = 1, pixW = 1, pixH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GL_GetDrawableSize(window_, &pixW, &pixH);
    // Window coordinates, top left, into drawable pixels, bottom left.
    const float sx = static_cast<float>(pixW) / std::max(winW, 1),
                sy = static_cast<float>(pixH) / std::max(winH, 1);
    // With an 800 by 600 window on 1600 by 1200 pixels both scales are 2: the point (100, 50)
    // becomes (200, 1100).
    auto toPixels = [&](float x, float y) { return vec2(x * sx, static_cast<float>(pixH) - y * sy); };
    // Gives SDL's finger ids small numbers from 1 to 16 that stay the same while a finger is down.
    // If fingers A and B hold 1 and 2 and A lifts, the next finger gets 1 and B keeps 2.
    auto finger = [&](SDL_FingerID id, bool release) {
        for (int i = 0; i < 16; ++i)
            if (fingers_[i] && fingerIds_[i] == id) {
                // The slot is freed, but its number is still returned, so that the Up event
                // matches its Down.
                if (release) fingers_[i] = 0;
                return i + 1;
            }
        for (int i = 0; i < 16; ++i)
            if (!fingers_[i]) {
                fingers_[i] = 1;
                fingerIds_[i] = id;
                return i + 1;
            }
        return 16;
    };
    if (accelerometer_) {
        // At rest one g reads as about 9.8, which the division turns into 1. If the read fails,
        // the last tilt stays.
        float a[3];
        // Metres per second² in the device's frame; the game reads g.
        if (SDL_SensorGetData(accelerometer_, a, 3) == 0)
            in.tilt = vec3(a[0], a[1], a[2]) / SDL_STANDARD_GRAVITY;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                app.Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The drawable size is asked for afresh, because the event carries window
                    // coordinates and not pixels.
                    case SDL_WINDOWEVENT_RESIZED: {
                        int w = 0, h = 0;
                        SDL_GL_GetDrawableSize(window_, &w, &h);
                        Screen::SetSize(w, h);
                        break;
                    }
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        app.Focus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        app.Focus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        app.Pause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        app.Pause(false);
                        break;
                    case SDL_WINDOWEVENT_ENTER:
                        in.mouseInside = true;
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        in.mouseInside = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                app.Pause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                app.Pause(false);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
                int id = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
                // Buttons other than left, right and middle are dropped.
                if (id < 0) break;
                PointerEvent p;
                p.id = id;
                p.mouse = true;
                p.phase = e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Phase::Down : PointerEvent::Phase::Up;
                p.position = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                in.mousePosition = p.position;
                in.pointers.push_back(p);
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                vec2 pos = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                in.mousePosition = pos;
                in.mouseInside = true;
                // In the order of the ids given to buttons above. A drag with left and right held
                // makes two Move events, ids 0 and 1; with none held only the mouse position
                // changes.
                const Uint32 held[3] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK};
                for (int id = 0; id < 3; ++id)
                    if (e.motion.state & held[id]) {
                        PointerEvent p;
                        p.id = id;
                        p.mouse = true;
                        p.phase = PointerEvent::Phase::Move;
                        p.position = pos;
                        in.pointers.push_back(p);
                    }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                PointerEvent p;
                // Finger numbers overlap the mouse's button ids, so the mouse flag is needed to
                // tell the two apart.
                p.id = finger(e.tfinger.fingerId, e.type == SDL_FINGERUP);
                p.mouse = false;
                p.phase = e.type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                          : e.type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                                   : PointerEvent::Phase::Move;
                // Fingers come in 0…1 of the window, from the top left.
                p.position = vec2(e.tfinger.x * static_cast<float>(pixW),
                                  (1 - e.tfinger.y) * static_cast<float>(pixH));
                in.pointers.push_back(p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyEvent k;
                k.key = KeyName(e.key.keysym.sym);
                k.down = e.type == SDL_KEYDOWN;
                k.repeat = e.key.repeat != 0;
                // Only the first press of Escape asks to go back, not the repeats while it is
                // held. The key event itself is still passed on below.
                if (k.down && e.key.keysym.sym == SDLK_ESCAPE && !k.repeat) in.back = true;
                in.keys.push_back(std::move(k));
                break;
            }
            case SDL_TEXTINPUT:
                // Typed text comes apart from the keys, since the keyboard layout or an input
                // method decides which characters a key press makes.
                in.text.emplace_back(e.text.text);
                break;
            case SDL_MOUSEWHEEL: {
                // SDL marks the wheel as flipped when the system reverses scrolling; the sign
                // undoes that, so a flipped 1.5 is handed on as -1.5.
                float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                in.wheel.push_back(vec2(e.wheel.preciseX, e.wheel.preciseY) * dir);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace ct
