/*
 * Reads and writes the screen settings kept in the current Application's ScreenState. Setters drop
 * a bad value and keep the old one.
 */
#include "platform/core/screen.h"

#include "platform/core/application.h"

namespace ct {

namespace {
ScreenState& S() { return Application::Current().Get<ScreenState>(); }
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
void Screen::SetSize(int width, int height) {
    // Each side is checked by itself, so SetSize(800, 0) changes the width and keeps the height.
    if (width > 0) S().width = width;
    if (height > 0) S().height = height;
}
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) {
    if (timeout == kNeverSleep || timeout == kSystemSetting) S().sleepTimeout = timeout;
}

}  // namespace ct
