/*
 * Declares two scene components whose public fields and methods are registered by name through
 * Describe, while the start and frame hooks stay private. Both refer to their controls and players
 * through Ref, and the code tests these before use, so a panel with some controls unbound still
 * works in part. The media panel keeps its folder, file list and current name as plain state
 * shared by its scan, button and load methods.
 */
#pragma once
// The developers' panels for the cross-promotion system: one drives the promotion manager (platform,
// bundle, installed-game culling, a restart), the banner, an interstitial and the start-up game
// list; the other plays video files from a folder through the promotion video player and shows the
// player's state. Their controls are bound in scene data.
#include <string>
#include <vector>

#include "platform/canvas/text.h"
#include "platform/canvas/widgets/input_field.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/scene/game_object.h"

namespace ct {

class DropDownItem;
class SDKBannerAdComponent;
class VendarSystemManagers;
class VendarVideoPlayer;
class VideoPlayer;

class VendarSystemDemo : public Component {
public:
    Ref<InputField> startHead, targetEmail;
    Ref<DropDownItem> bundleDrowDown;
    Ref<InputField> bundleInput;
    Ref<DropDownItem> platform, bannerType, bannerPosition;
    // Assigned in OnStart, so a value bound in the scene does not last.
    Ref<VendarSystemManagers> manager;
    Ref<SDKBannerAdComponent> bannerAdItem;
    Ref<Toggle> CullInstallFlagToggle;

    void InitItems();
    void ChangePlatform(DropDownItem* item);
    void Init();
    void AddBundle();
    void ChangeBundle(DropDownItem* item);
    void ChangeBundleText(const std::string& bundle);
    void ChangeBannerType(DropDownItem* item);
    void ChangeBannerPosition(DropDownItem* item);
    void CheckReload();
    void HideBannerAd();
    void ShowBannerAd();
    void ShowInterstitialAds();
    void SendEmail();
    void MoreGamesList_InitWithCheckTimeout();
    void MoreGameList_ShowWithDelay();
    void MoreGameList_ShowAndCheck(bool forceTimeOut);
    static void ShowTip(const std::string& info);

    static void Describe(Type<VendarSystemDemo>& type);

private:
    void OnStart() override;
};

class MedaiPlayerTestDemo : public Component {
public:
    Ref<InputField> folderInputField;
    // Entries are lower case and without the dot, since Scan compares them with a lower-cased
    // extension.
    std::vector<std::string> videoFormats{"mp4"};
    // Replaced by the caches folder when OnStart runs its first scan.
    std::string videoFolder = "/storage/emulated/0/DCIM/Camera/Video";
    // Shares its index with buttons; rebuilt by each scan.
    std::vector<std::string> videoFiles;
    std::vector<Ref<Button>> buttons;
    Ref<Text> infoText;
    Ref<Toggle> videoSoundMute;
    float currentSpeed = 1;
    std::vector<float> speedList{0.5f, 1, 2, 4};
    Ref<InputField> videoFileInputField;
    // Passed to the player unchanged: after a button click it holds folder and file name, after an
    // edit the typed text.
    std::string currentVideoName = "harbour-drive.mp4";
    Ref<VendarVideoPlayer> videoPlayer;
    Ref<VideoPlayer> scrMedia;
    Ref<Text> stateInfoText;

    void ScanVideoFile(const std::string& folder);
    void ChangeToStreamFolder();
    void ChangeToCacheDir();
    void OnPlayVideoButtonClick(Button* button);
    void LoadVideo(const std::string& name);
    void LoadVideo() { LoadVideo(currentVideoName); }
    void ChangeMuteState(bool flag);
    void FreshAudioSourceState();
    void FreshStateInfo();
    void NextSpeed();
    void SetSpeed(float speed);
    void NormalSpeed() { SetSpeed(1); }
    void Play();
    void Pause();
    void Stop();
    // Stops playback but keeps currentVideoName, so LoadVideo() can load the same clip again.
    void UnLoad() { Stop(); }
    void ToggleInverseLoop();

    static void Describe(Type<MedaiPlayerTestDemo>& type);

private:
    void OnStart() override;
    void OnFrame() override;
    void Scan();
};

}  // namespace ct
