#pragma once
// Video files through FFmpeg's libraries.
namespace ct {
class Application;
void InstallMediaBackend(Application& app);
}  // namespace ct
