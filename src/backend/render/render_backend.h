#pragma once
// Puts the SDL and GL backends under the running game's renderer and picture coders.
#include <memory>
#include <string>

namespace ct {

class Application;
class SdlWindow;

/// PNG, JPEG and SVG coders.
void InstallImageCodecs(Application& app);
/// The picture coders, and a renderer that opens a display-less GL context the first time a picture
/// is asked for.
void InstallRenderBackend(Application& app);
/// Opens the game's window and draws into it. False, with the reason, when no GL ES 3 context can be made.
bool OpenGameWindow(Application& app, int width, int height, std::string& error, SdlWindow** window);

}  // namespace ct
