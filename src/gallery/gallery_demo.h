#pragma once
// Around the gallery: the demo scene's script, and two developers' captures (one hides chosen objects
// for one drawn frame; the other writes the screen to a PNG file when Space is pressed).
#include <string>
#include <vector>

#include "platform/canvas/text.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/render/components/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"

namespace ct {

class MobileScreenshotDemo : public Component {
public:
    Ref<Button> screenshotSingleCameraButton, screenshotCameraListButton, screenshotUIButton;
    std::vector<Ref<Camera>> cameraList;
    Ref<Text> timeText;

    void GetScreenshot();
    void GetScreenshotWithSingleCamera(int index);
    void GetScreenshotWithCameraList();
    void ClearAllScreenshots();

    static void Describe(Type<MobileScreenshotDemo>& type);

private:
    void OnFrame() override;
};

/// Kept across scene loads: hides the listed objects for the one frame drawn in between.
class Screenshot : public Component {
public:
    std::vector<Ref<GameObject>> disableGameObject;
    std::vector<bool> disableGameObjectPreState;

    void GetScreenShot();
    /// The scene's name and the local time, as "Game2024-3-5-9-7-3".
    static std::string GetFileName();
    static std::string GetSceneName();
    static std::string FolderSeparatedStr();
    static std::string GetPreFileLocation();
    static void SaveFileLocationHistroy(const std::string& targetLocation);
    void Init();

    static void Describe(Type<Screenshot>& type);

private:
    void OnStart() override;
    void OnReset() override { Init(); }
    Routine HideForOneFrame();
};

/// Space writes the screen to the data folder as "YYYY-MM-DD-hh-mm-ss.png".
class ScreenShot : public Component {
public:
    std::string format;

    static void Describe(Type<ScreenShot>& type) { type.Field("format", &ScreenShot::format); }

private:
    void OnStart() override { format = "yyyy-MM-dd-HH-mm-ss"; }
    void OnFrame() override;
};

}  // namespace ct
