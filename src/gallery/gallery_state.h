#pragma once
// What the gallery keeps for the whole run: the save folder once it is worked out, the manager and
// gallery button that answer `Instance()`, and the new-shot count held in memory.
#include <string>

#include "platform/scene/handle.h"

namespace ct {

class MobileScreenshotManager;
class MobileScreenshotBrowerButton;

struct GalleryRunState {
    std::string targetSaveFolderPath;
    Ref<MobileScreenshotManager> manager;
    Ref<MobileScreenshotBrowerButton> button;
    int elementCount = 0;
};

GalleryRunState& Gallery();

}  // namespace ct
