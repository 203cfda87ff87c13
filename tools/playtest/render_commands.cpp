// The driver's drawing command: `shot FILE` draws the frame as it stands and writes it as PNG (a
// relative FILE lands in the data folder, beside the screenshots of the game).
#include "platform/core/application.h"
#include "platform/render/image_io.h"
#include "platform/render/render_system.h"
#include "tools/playtest/driver.h"

namespace ct {

namespace {
const bool kAdded = [] {
    PlaytestDriver::Commands().emplace(
        "shot",
        PlaytestDriver::Command{1, 1, "shot FILE", [](PlaytestDriver& d, const PlaytestDriver::Args& a) {
                                    std::string error;
                                    TexturePtr frame = RenderSystem::Get().Capture(&error);
                                    if (!frame) return PlaytestDriver::Result("cannot draw: " + error);
                                    std::filesystem::path file = a[0];
                                    if (file.is_relative()) file = d.app().options().dataDir / file;
                                    if (!ImageIo::Save(*frame, file, &error))
                                        return PlaytestDriver::Result(error);
                                    std::printf("shot %s\n", file.string().c_str());
                                    return PlaytestDriver::Result();
                                }});
    return true;
}();
}  // namespace

}  // namespace ct
