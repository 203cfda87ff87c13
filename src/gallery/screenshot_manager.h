#pragma once
// The centre of the screenshot gallery: captures the whole screen at the end of a frame or chosen
// cameras at once, shrinks the picture and stamps the logo, saves it as a file named by the local time
// in the gallery folder, offers it to the save preview, and keeps the list of saved shots for the pager.
//
// Shots are named "YYYYMMDDhhmmss.jpg" (or .png); a second shot in the same second gets "_02" and so on,
// so no shot replaces another. Files are written whole or not at all, and clearing the gallery deletes
// only files named like shots.
#include <functional>
#include <string>
#include <vector>

#include "gallery/screenshot_data.h"
#include "platform/canvas/layout/layout.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"

namespace ct {

class Camera;
class MobileScreenshotAutoShow;
class MobileScreenshotScrollView;
class MobileScreenshotElement;

class MobileScreenshotManager : public Component {
public:
    Ref<MobileScreenshotAutoShow> screenshotAutoShow;  ///< the save preview; every capture needs it
    TexturePtr screenshotLogo;                         ///< none: no stamp
    float screenshotLogoAlpha = 1;
    TextAnchor screenshotLogotAnchor = TextAnchor::LowerRight;
    bool addLogo = true;
    bool limitScreenshotSize = true;
    vec2 screenshotTargetSize{1920, 1080};  ///< replaced once, at initialisation, by the fitted size
    std::vector<std::string> screenshotFilePathList;
    std::vector<ScreenshotDataPtr> dataList;  ///< the gallery's records, newest first
    Ref<MobileScreenshotScrollView> scrollViewCanvas;
    ScreenshotDataPtr currnetScreenshotData = std::make_shared<ScreenshotData>();
    std::string pictureFormat = "jpg";  ///< "jpg", or anything else for PNG
    bool inProcess = false;             ///< the capture lock
    Ref<Button> screenshotButton;       ///< disabled while its capture holds the lock
    bool initFlag = false;
    std::function<void(const ScreenshotDataPtr&)> getScreenshotCallbackAction;

    /// The manager of the scene, made from the template "MobileScreenshotManager" when there is none.
    static MobileScreenshotManager* Instance();
    void Init();

    /// Captures the whole screen at the end of this frame; the record goes to the preview and `callback`.
    void GetScreenshot(Button* evt = nullptr, std::function<void(const ScreenshotDataPtr&)> callback = {});
    /// Draws one camera, or several in order, at the screen's size and saves the picture now. None while
    /// another capture holds the lock (or with no camera).
    ScreenshotDataPtr GetScreenshot(Camera* targetCamera, Button* evt = nullptr);
    ScreenshotDataPtr GetScreenshot(const std::vector<Camera*>& targetCameraList, Button* evt = nullptr);
    void LockScreenshotProcess(Button* evt = nullptr);
    void UnlockScreenshotProcess();

    /// Opens the gallery at a page.
    void Show(int index = 0);
    void Hide();
    /// Deletes the saved shots (and nothing else in the folder).
    void ClearAllScreenshots();

    TexturePtr DealScreenShot(const TexturePtr& source);
    /// Encodes the picture by the path's extension (PNG for .png, JPEG otherwise) and writes it whole or
    /// not at all. An empty record when anything fails.
    static ScreenshotDataPtr TextureToFile(const TexturePtr& tex, const std::string& path);
    /// The save folder, ending with a separator; worked out once per run.
    static std::string GetScreenshotFolder();
    static std::string RemoveInvlidFileNameChar(std::string filename);
    static std::string FolderSeparatedStr(const std::string& path = "");
    template <class T>
    static std::string GetShortTypeName() {
        std::string name = TypeOf<T>().name();
        auto dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(dot + 1);
    }
    static vec2 GetFitScreenSize(vec2 initSize);
    static bool CheckPreloadScreenshotFlag(const std::vector<Ref<MobileScreenshotElement>>& preloadList,
                                           const ScreenshotDataPtr& data);
    /// Whether a file name is one that a capture writes.
    static bool IsShotFileName(const std::string& name);
    Routine RenderScreenToTexture(std::function<void(const ScreenshotDataPtr&)> callback);

    static const std::vector<std::string>& invalidCharList();

    static void Describe(Type<MobileScreenshotManager>& type);

private:
    void OnCreate() override;
    void OnReset() override;
    void OnScreenshot(const ScreenshotDataPtr& data, bool pausedByCapture);
    /// The fitted size follows the window: after a resize the wanted size is fitted again, so that a
    /// capture keeps the screen's proportions.
    void RefitTargetSize();

    vec2 wantedSize_{0};     ///< the size asked for in scene data
    ivec2 fittedScreen_{0};  ///< the screen the target size was fitted for
    static std::string GetFullFileName(const std::string& formatStr = "");
    static std::vector<std::string> LoadScreenshotPaths();
};

}  // namespace ct
