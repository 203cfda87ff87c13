/*
 * Drives two developer panels by copying live state into their controls and sending the user's
 * choices back. The promotion panel fetches the manager at start, fills its controls after a
 * delay, and from then on its handlers store a choice in the manager or the banner and restart or
 * reload it. The media panel scans a folder into a sorted file list, ties that list to its buttons
 * by index and hands a chosen path to the promotion video player, while speed, looping and play
 * state go straight to the underlying player. Callbacks hold a Ref and test it, because they can
 * run after their target has gone.
 */
#include "promotion/testpanels/promotion_test_panels.h"

#include "promotion/screens/vendar_more_games_list.h"

#include <algorithm>
#include <filesystem>

#include "monetisation/banner_components.h"
#include "monetisation/sdk_manager.h"
#include "monetisation/testscenes/sdk_test_scenes.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/media/video_player.h"
#include "platform/tween/tweens.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/screens/vendar_more_games_list.h"
#include "promotion/server/vendar_debug.h"
#include "promotion/video/vendar_video_player.h"
#include "ui/drop_down_item.h"
#include "ui/message_box.h"

namespace ct {

CT_COMPONENT(VendarSystemDemo);
CT_COMPONENT(MedaiPlayerTestDemo);

namespace {
// Gives the order of the entries in the platform drop-down and the set that ChangePlatform can
// match; a platform left out here can be neither shown nor chosen.
constexpr VendarPlatformType kPlatforms[] = {VendarPlatformType::Unknown, VendarPlatformType::Android,
                                             VendarPlatformType::IOS, VendarPlatformType::Android_TapTap};

std::string Since() { return ToText(static_cast<float>(Time::RealSinceStartup())); }
}  // namespace

// ---- Promotion manager panel ----------------------------------------------------------------------

void VendarSystemDemo::OnStart() {
    // Replaces whatever reference the field held with the shared instance. It has to be set before
    // the delayed InitItems runs, since that reads the platform, bundle and culling flag from it.
    manager = VendarSystemManagers::Instance();
    Ref<VendarSystemDemo> self(this);
    Tweens::DelayedCall(1, [self] {
        if (self) self->InitItems();
    });
}

// Fills each control from the present state first and adds its listener afterwards, so setting the
// initial value cannot reach the panel's handlers and restart the manager or reload the banner. A
// control is skipped when it, or the manager or banner it reflects, is null; the others are still
// set up.
void VendarSystemDemo::InitItems() {
    VendarSystemManagers* m = manager.get();
    Ref<VendarSystemDemo> self(this);
    // The outer lambda borrows locals by reference because it is used only inside this method. The
    // inner one outlives the method, so it copies the Ref and the member pointer.
    auto listen = [&](DropDownItem* item, void (VendarSystemDemo::*handler)(DropDownItem*)) {
        item->ValueChangeEvent.AddListener([self, handler](DropDownItem* changed) {
            if (self) (self.get()->*handler)(changed);
        });
    };
    if (DropDownItem* d = platform.get(); d && m) {
        std::vector<std::string> names;
        // Stays empty if the manager's platform is not in kPlatforms, and Init then receives an
        // empty selection.
        std::string current;
        for (VendarPlatformType p : kPlatforms) {
            names.emplace_back(PlatformTypeName(p));
            if (p == m->platform()) current = names.back();
        }
        d->Init(names, current);
        listen(d, &VendarSystemDemo::ChangePlatform);
    }
    if (DropDownItem* d = bundleDrowDown.get(); d && m) {
        d->Init(m->bundle());
        listen(d, &VendarSystemDemo::ChangeBundle);
    }
    SDKBannerAdComponent* banner = bannerAdItem.get();
    if (DropDownItem* d = bannerType.get(); d && banner) {
        // The entries are the enum's own names, which lets ChangeBannerType turn the chosen text
        // back into a value with ParseEnum.
        d->Init(EnumNames<VendarBannerType>(), EnumName(banner->ShowOption.Size));
        listen(d, &VendarSystemDemo::ChangeBannerType);
    }
    if (DropDownItem* d = bannerPosition.get(); d && banner) {
        d->Init(EnumNames<BannerPosition>(), EnumName(banner->ShowOption.Position));
        listen(d, &VendarSystemDemo::ChangeBannerPosition);
    }
    if (Toggle* t = CullInstallFlagToggle.get(); t && m) {
        // Set without notifying, so that showing the present flag does not count as a change by
        // the user.
        t->SetIsOnWithoutNotify(m->cullInstalledGames());
        // The listener needs the manager and not the panel, so it holds a Ref to the manager
        // alone.
        Ref<VendarSystemManagers> mgr(m);
        t->onValueChanged.AddListener([mgr](bool flag) {
            if (mgr) mgr->SetCullInstallFlag(flag);
        });
    }
}

// Finds the platform by comparing the chosen text with PlatformTypeName, the same function that
// produced the entries in InitItems. The manager is restarted after the loop, once the new
// platform is in place, and also when no name matched.
void VendarSystemDemo::ChangePlatform(DropDownItem* item) {
    VendarSystemManagers* m = manager.get();
    if (!m || !item) return;
    for (VendarPlatformType p : kPlatforms)
        if (item->Value() == PlatformTypeName(p)) m->SetPlatform(p);
    Init();
}

void VendarSystemDemo::Init() {
    if (VendarSystemManagers* m = manager.get()) m->Init(true);
}

// Adds the typed bundle to the drop-down's entries without selecting it. The current selection is
// read before the list changes and handed back to Init, so with A selected, typing B gives the
// entries A and B with A still asked for as the selection. Text already in the list is not added
// twice; the comparison is exact, including case.
void VendarSystemDemo::AddBundle() {
    DropDownItem* d = bundleDrowDown.get();
    InputField* in = bundleInput.get();
    if (!d || !in) return;
    const std::string selected = d->Value();
    if (std::find(d->itemList.begin(), d->itemList.end(), in->text()) == d->itemList.end())
        d->itemList.push_back(in->text());
    d->Init(d->itemList, selected);
}

void VendarSystemDemo::ChangeBundle(DropDownItem* item) {
    if (item) ChangeBundleText(item->Value());
}

// Shared by the drop-down handler and by callers that pass the text directly. The bundle is set
// before Init(true), so that the restart works with the new value.
void VendarSystemDemo::ChangeBundleText(const std::string& bundle) {
    VendarSystemManagers* m = manager.get();
    if (!m) return;
    m->SetBundle(bundle);
    m->Init(true);
}

// The parsed value goes into the banner's own ShowOption, and the banner is reloaded only if
// ParseEnum reports success. The option is therefore in place before LoadBannerAd runs.
void VendarSystemDemo::ChangeBannerType(DropDownItem* item) {
    SDKBannerAdComponent* banner = bannerAdItem.get();
    if (banner && item && ParseEnum(item->Value(), banner->ShowOption.Size)) CheckReload();
}

// Works like ChangeBannerType but parses into Position, leaving the chosen size untouched.
void VendarSystemDemo::ChangeBannerPosition(DropDownItem* item) {
    SDKBannerAdComponent* banner = bannerAdItem.get();
    if (banner && item && ParseEnum(item->Value(), banner->ShowOption.Position)) CheckReload();
}

// The showing banner is closed before the new load is requested; both steps do nothing when no
// banner is bound.
void VendarSystemDemo::CheckReload() {
    HideBannerAd();
    ShowBannerAd();
}

void VendarSystemDemo::HideBannerAd() {
    if (SDKBannerAdComponent* b = bannerAdItem.get()) b->CloseBanner();
}
void VendarSystemDemo::ShowBannerAd() {
    if (SDKBannerAdComponent* b = bannerAdItem.get()) b->LoadBannerAd();
}

void VendarSystemDemo::ShowInterstitialAds() {
    SDKManager::Instance()->ShowInterstitialAds(SDKManager::InterstitialAdsType::InterstitialHouseAd);
}

void VendarSystemDemo::SendEmail() {
    // The two texts are joined with nothing in between, so a URL scheme has to be part of the
    // first field. An unbound field counts as empty text.
    const std::string address =
        (startHead ? startHead->text() : "") + (targetEmail ? targetEmail->text() : "");
    Log::Info("SendEmail:" + address + " --> Time " + ToText(Time::Now()));
    Device::OpenURL(address);
}

void VendarSystemDemo::MoreGamesList_InitWithCheckTimeout() {
    VendarMoreGamesList* list = VendarMoreGamesList::Instance();
    if (!list) {
        VendarDebug::LogError("Null Vendar MoreGames List", this);
        return;
    }
    // Logged as an error although nothing failed, because VendarDebug::Log would drop the line
    // while the debug switch is off.
    VendarDebug::LogError("MoreGamesList_InitWithCheckTimeout", this);
    list->InitWithCheckTimeout(list->defaultMaxTimeout);
}

// Starts the list's timed initialisation and asks at once for it to be shown, without forcing the
// timeout. Each step looks the list up for itself, so when there is none both log an error and no
// tip appears.
void VendarSystemDemo::MoreGameList_ShowWithDelay() {
    MoreGamesList_InitWithCheckTimeout();
    MoreGameList_ShowAndCheck(false);
}

void VendarSystemDemo::MoreGameList_ShowAndCheck(bool forceTimeOut) {
    VendarMoreGamesList* list = VendarMoreGamesList::Instance();
    if (!list) {
        VendarDebug::LogError("Null Vendar MoreGames List", this);
        return;
    }
    VendarDebug::LogError("MoreGameList_ShowAndCheck,  forceTimeOut" + ToText(forceTimeOut), this);
    // Built ahead and copied into both callbacks, so the tip still names the flag of this request
    // if the answer arrives after the method has returned.
    const std::string header = "Show MoreGameList With forceTimeOut:" + ToText(forceTimeOut);
    Ref<VendarSystemDemo> self = this;
    list->ShowAndCheck(
        [self, header] {
            // ShowTip is static and needs no panel; the test is there so that a panel already gone
            // raises no message.
            if (self) self->ShowTip(header + " Success");
        },
        [self, header] {
            if (self) self->ShowTip(header + " Fail");
        },
        forceTimeOut);
}

void VendarSystemDemo::ShowTip(const std::string& info) {
    // The box is looked up again when the button is pressed, as the instance may no longer exist
    // by then.
    MessageBox::ShowTip(info, "OK", [] {
        if (MessageBox* box = MessageBox::Instance()) box->CloseMessageBox();
    });
}

void VendarSystemDemo::Describe(Type<VendarSystemDemo>& type) {
    using V = VendarSystemDemo;
    // The strings are the names under which fields and methods are registered, so renaming a C++
    // member does not change them. The drop-down handlers are absent because InitItems attaches
    // them in code.
    type.Field("startHead", &V::startHead)
        .Field("targetEmail", &V::targetEmail)
        .Field("bundleDrowDown", &V::bundleDrowDown)
        .Field("bundleInput", &V::bundleInput)
        .Field("platform", &V::platform)
        .Field("bannerType", &V::bannerType)
        .Field("bannerPosition", &V::bannerPosition)
        .Field("manager", &V::manager)
        .Field("bannerAdItem", &V::bannerAdItem)
        .Field("CullInstallFlagToggle", &V::CullInstallFlagToggle)
        .Method("InitItems", &V::InitItems)
        .Method("Init", &V::Init)
        .Method("AddBundle", &V::AddBundle)
        .Method("ChangeBundleText", &V::ChangeBundleText)
        .Method("CheckReload", &V::CheckReload)
        .Method("HideBannerAd", &V::HideBannerAd)
        .Method("ShowBannerAd", &V::ShowBannerAd)
        .Method("ShowInterstitialAds", &V::ShowInterstitialAds)
        .Method("SendEmail", &V::SendEmail)
        .Method("MoreGamesList_InitWithCheckTimeout", &V::MoreGamesList_InitWithCheckTimeout)
        .Method("MoreGameList_ShowWithDelay", &V::MoreGameList_ShowWithDelay)
        .Method("MoreGameList_ShowAndCheck", &V::MoreGameList_ShowAndCheck)
        .Method("ShowTip", &V::ShowTip);
}

// ---- Media player panel ---------------------------------------------------------------------------

void MedaiPlayerTestDemo::OnStart() {
    // Empty slots are skipped but keep their index, because a button's position in this vector
    // selects the file it plays. The number written on the label is a placeholder that the scan
    // below overwrites.
    for (size_t i = 0; i < buttons.size(); ++i) {
        Button* b = buttons[i].get();
        if (!b) continue;
        Ref<MedaiPlayerTestDemo> self(this);
        Ref<Button> button(b);
        b->onClick.AddListener([self, button] {
            if (self && button) self->OnPlayVideoButtonClick(button.get());
        });
        if (Text* label = b->GetComponentInChildren<Text>()) label->text = ToText(static_cast<int>(i));
    }
    // Runs after the buttons are wired and before the folder field is filled, so the field shows
    // the folder that was scanned, not the default from the declaration.
    ScanVideoFile(LogApplicationPath::CachesDir());
    if (InputField* f = folderInputField.get()) {
        f->SetTextWithoutNotify(videoFolder);
        Ref<MedaiPlayerTestDemo> self(this);
        // Stores the typed folder without scanning it; the file list and the labels stay as they
        // were until a scan runs.
        f->onEndEdit.AddListener([self](std::string text) {
            if (self) self->videoFolder = text;
        });
    }
    if (InputField* f = videoFileInputField.get()) {
        f->SetTextWithoutNotify(currentVideoName);
        Ref<MedaiPlayerTestDemo> self(this);
        f->onEndEdit.AddListener([self](std::string text) {
            if (self) self->currentVideoName = text;
        });
    }
    if (Toggle* t = videoSoundMute.get()) {
        // The toggle takes its first state from the player, without notifying, so opening the
        // panel does not change the sound.
        t->SetIsOnWithoutNotify(VendarVideoPlayer::GetMute(scrMedia.get()));
        Ref<MedaiPlayerTestDemo> self(this);
        t->onValueChanged.AddListener([self](bool flag) {
            if (self) self->ChangeMuteState(flag);
        });
    }
}

void MedaiPlayerTestDemo::OnFrame() {
    FreshStateInfo();
    FreshAudioSourceState();
}

// Makes the given folder current, scans it and then writes it back to the field, since Scan may
// have removed a trailing slash.
void MedaiPlayerTestDemo::ScanVideoFile(const std::string& folder) {
    if (InputField* f = folderInputField.get()) f->SetTextWithoutNotify(videoFolder);
    videoFolder = folder;
    Scan();
    if (InputField* f = folderInputField.get()) f->SetTextWithoutNotify(videoFolder);
}

void MedaiPlayerTestDemo::Scan() {
    // Drops one trailing slash, because OnPlayVideoButtonClick inserts its own: "/a/b/" becomes
    // "/a/b", and a file there is loaded as "/a/b/x.mp4".
    if (!videoFolder.empty() && videoFolder.back() == '/') videoFolder.pop_back();
    // Cleared before the folder is checked, so a path that is not a directory leaves an empty list
    // and not the files of the previous folder.
    videoFiles.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(videoFolder, ec)) {
        std::vector<std::string> found;
        // Looks at this folder alone and does not descend into subfolders.
        for (auto& entry : std::filesystem::directory_iterator(videoFolder, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            const std::string name = entry.path().filename().string();
            const auto dot = name.rfind('.');
            if (dot == std::string::npos) continue;
            // The extension is what follows the last dot, in lower case: "Trip.one.MP4" gives
            // "mp4" and matches the default format. A name without a dot was skipped above.
            const std::string ext = ToLower(name.substr(dot + 1));
            if (std::find(videoFormats.begin(), videoFormats.end(), ext) != videoFormats.end())
                found.push_back(name);
        }
        std::sort(found.begin(), found.end());  // the folder's order differs between systems
        videoFiles = std::move(found);
    }
    VendarDebug::LogError("ScanVideoFile: " + ToText(static_cast<int>(videoFiles.size())) + " in Folder" +
                              videoFolder + "->" + Since(),
                          this);
    // File i belongs to button i. With three files and five buttons, the last two labels read
    // "Null"; with more files than buttons, the surplus stays in videoFiles but has no button.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (Button* b = buttons[i].get())
            if (Text* label = b->GetComponentInChildren<Text>())
                label->text = i < videoFiles.size() ? videoFiles[i] : "Null";
}

void MedaiPlayerTestDemo::ChangeToStreamFolder() { ScanVideoFile(LogApplicationPath::StreamingAssetsDir()); }
void MedaiPlayerTestDemo::ChangeToCacheDir() { ScanVideoFile(LogApplicationPath::CachesDir()); }

// Recovers the index by comparing pointers and passes on the full path. A button past the end of
// the list, labelled "Null", does nothing.
void MedaiPlayerTestDemo::OnPlayVideoButtonClick(Button* button) {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].get() == button && i < videoFiles.size()) LoadVideo(videoFolder + "/" + videoFiles[i]);
}

// Remembers the name, shows it in the field without triggering listeners and hands it to the
// promotion player exactly as given; no folder is added here, so callers pass the path they want
// opened.
void MedaiPlayerTestDemo::LoadVideo(const std::string& name) {
    currentVideoName = name;
    if (InputField* f = videoFileInputField.get()) f->SetTextWithoutNotify(name);
    Log::Info("LoadVideo:" + name + " -> " + Since());
    if (VendarVideoPlayer* p = videoPlayer.get()) p->SetVideoFilePath(currentVideoName);
}

void MedaiPlayerTestDemo::ChangeMuteState(bool flag) {
    VendarDebug::LogError("ChangeMuteState" + ToText(flag) + " -> " + Since(), this);
    VendarVideoPlayer::SetMute(scrMedia.get(), flag);
    // The label is rebuilt from GetMute and not from the flag, so it shows the state the player
    // reports.
    FreshAudioSourceState();
}

void MedaiPlayerTestDemo::FreshAudioSourceState() {
    if (Text* t = infoText.get()) t->text = " -> mute :" + ToText(VendarVideoPlayer::GetMute(scrMedia.get()));
}

// Rebuilds the whole state text on each frame. With no player bound it still writes a line, with
// zeros, a null texture and false flags.
void MedaiPlayerTestDemo::FreshStateInfo() {
    Text* t = stateInfoText.get();
    if (!t) return;
    VideoPlayer* p = scrMedia.get();
    auto tex = p ? p->texture() : nullptr;
    const bool playing = p && p->isPlaying(), prepared = p && p->isPrepared();
    // Derived from three readings: prepared, not playing and past time zero. A clip prepared but
    // not yet started is at time 0 and so does not count as paused.
    const bool paused = prepared && !playing && p->time() > 0;
    std::string s = " ->loop " + ToText(p && p->isLooping);
    s += " ->Szie :(" + ToText(p ? p->width() : 0) + " , " + ToText(p ? p->height() : 0) + ")";
    s += " -> texture size " +
         (tex ? ToText(tex->width()) + "." + ToText(tex->height()) : std::string(" null"));
    // This is the speed the panel last set, not a value read from the player.
    s += " ->Speed :" + ToText(currentSpeed);
    s += " ->Duration :(" + ToText(p ? p->frame() : 0) + " / " + ToText(p ? p->frameCount() : 0) + ")";
    s += " \n->State :-> isPlaying " + ToText(playing) + "-> isPaused " + ToText(paused) + "-> isPrepared " +
         ToText(prepared);
    t->text = s;
}

// Steps through speedList and wraps round: with the default list 1 goes to 2, 4 goes to 0.5. A
// current speed that is not in the list, such as 3, also leads to the first entry. Exact float
// comparison works because SetSpeed keeps the very value taken from the list.
void MedaiPlayerTestDemo::NextSpeed() {
    if (speedList.empty()) return;
    auto it = std::find(speedList.begin(), speedList.end(), currentSpeed);
    const float next =
        (it == speedList.end() || std::next(it) == speedList.end()) ? speedList.front() : *std::next(it);
    SetSpeed(next);
}

void MedaiPlayerTestDemo::SetSpeed(float speed) {
    currentSpeed = speed;
    if (VideoPlayer* p = scrMedia.get()) p->playbackSpeed = speed;
}

void MedaiPlayerTestDemo::Play() {
    VideoPlayer* p = scrMedia.get();
    if (!p) return;
    // Uses the same test for a paused clip as FreshStateInfo; such a clip is stopped before Play
    // is called.
    if (p->isPrepared() && !p->isPlaying() && p->time() > 0) p->Stop();
    p->Play();
}

void MedaiPlayerTestDemo::Pause() {
    if (VideoPlayer* p = scrMedia.get()) p->Pause();
}
void MedaiPlayerTestDemo::Stop() {
    if (VideoPlayer* p = scrMedia.get()) p->Stop();
}
void MedaiPlayerTestDemo::ToggleInverseLoop() {
    if (VideoPlayer* p = scrMedia.get()) p->isLooping = !p->isLooping;
}

void MedaiPlayerTestDemo::Describe(Type<MedaiPlayerTestDemo>& type) {
    using M = MedaiPlayerTestDemo;
    // LoadVideo is overloaded, so its address needs the cast, which picks the form without
    // arguments that loads currentVideoName.
    type.Field("folderInputField", &M::folderInputField)
        .Field("videoFormats", &M::videoFormats)
        .Field("videoFolder", &M::videoFolder)
        .Field("videoFiles", &M::videoFiles)
        .Field("buttons", &M::buttons)
        .Field("infoText", &M::infoText)
        .Field("videoSoundMute", &M::videoSoundMute)
        .Field("currentSpeed", &M::currentSpeed)
        .Field("speedList", &M::speedList)
        .Field("videoFileInputField", &M::videoFileInputField)
        .Field("currentVideoName", &M::currentVideoName)
        .Field("videoPlayer", &M::videoPlayer)
        .Field("scrMedia", &M::scrMedia)
        .Field("stateInfoText", &M::stateInfoText)
        .Method("ScanVideoFile", &M::ScanVideoFile)
        .Method("ChangeToStreamFolder", &M::ChangeToStreamFolder)
        .Method("ChangeToCacheDir", &M::ChangeToCacheDir)
        .Method("LoadVideo", static_cast<void (M::*)()>(&M::LoadVideo))
        .Method("ChangeMuteState", &M::ChangeMuteState)
        .Method("NextSpeed", &M::NextSpeed)
        .Method("SetSpeed", &M::SetSpeed)
        .Method("NormalSpeed", &M::NormalSpeed)
        .Method("Play", &M::Play)
        .Method("Pause", &M::Pause)
        .Method("Stop", &M::Stop)
        .Method("UnLoad", &M::UnLoad)
        .Method("ToggleInverseLoop", &M::ToggleInverseLoop);
}

}  // namespace ct
