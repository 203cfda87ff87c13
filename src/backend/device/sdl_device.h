#pragma once
// Opens addresses through SDL (the desktop's browser), never through a shell.
namespace ct {
class Application;
void InstallDeviceBackend(Application& app);
}  // namespace ct
