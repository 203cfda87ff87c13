#pragma once
// The screen: its size in pixels, its density and whether it may go to sleep. The window (or, with no
// display, the options) sets it; a resize reaches everyone through it.
namespace ct {

struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 96;
    int sleepTimeout = -2;  ///< Screen::kNeverSleep or Screen::kSystemSetting
};

struct Screen {
    static int width();
    static int height();
    static float dpi();
    static float aspect() { return height() > 0 ? static_cast<float>(width()) / height() : 1.f; }
    /// Called by the window layer (and the playtest driver's --size).
    static void SetSize(int width, int height);

    /// The screen-sleep timeout: never sleep, or the device's own setting.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static int sleepTimeout();
    /// The window layer applies it on its next frame.
    static void SetSleepTimeout(int timeout);
};

}  // namespace ct
