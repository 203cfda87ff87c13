/*
 * Drives the house promotions: a banner that fetches its own ad, a panel for one promoted game,
 * buttons that open that panel or the more-games list, and a button that opens a store page. The
 * banner loads in a routine started at creation, and a click asks the server for the address to
 * open. The panel registers itself in PanelState, so the static Show can reach it from anywhere;
 * when no promoted game is ready, Show can open the more-games list instead. The Describe
 * functions at the end register fields and methods under text names.
 */
#include "promotion/house/house_ad.h"

#include <cstdlib>

#include "platform/canvas/widgets/selectable.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/net/web_request.h"
#include "platform/render/image_io.h"
#include "platform/storage/prefs.h"
#include "platform/tween/tweens.h"
#include "promotion/promotion_services.h"
#include "promotion/screens/vendar_more_games_list.h"
#include "promotion/vendar_platform.h"
#include "ui/ui_animation.h"
#include "ui/ui_tween.h"

namespace ct {

namespace {
// getenv gives null for an unset variable, which must not reach std::string; unset and empty look
// the same to callers.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
/// A text from outside, cut to a length the log can hold.
std::string ServerText(const std::string& text) {
    return text.size() > 200 ? text.substr(0, 200) + "…" : text;
}
std::string GameTime() { return ToText(static_cast<float>(Time::Now())); }

/// Splits at every separator; empty parts are kept.
std::vector<std::string> Split(const std::string& text, const std::string& sep) {
    // There is always one part more than there are separators, so the result is never empty:
    // "a-vg-b-vg-" gives "a", "b" and "".
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + sep.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}
}  // namespace

HouseAdSettings HouseAdSettings::FromEnvironment() {
    // The values are positional and must stay in the order of the struct's fields. They are read
    // afresh on each call.
    return {Env("CROSSTOWN_HOUSEAD_HOST"), Env("CROSSTOWN_HOUSEAD_SITE_ID"), Env("CROSSTOWN_HOUSEAD_KEY")};
}

// House-ad banner -----------------------------------------------------------------------------------

void houseadnew::OnCreate() {
    gameObject().SetName("housead");
    // Nothing is drawn until LoadAd has a picture: it sets the sprite, the colour and the enabled
    // flag again.
    if (Image* img = image()) {
        img->sprite = nullptr;
        img->SetEnabled(false);
        img->color = Color(1, 1, 1, 0);
    }
    // The ad is requested whether or not the banner will be visible; the rules below only set the
    // scale to zero.
    StartRoutine(LoadAd());
    const float r = Random::Range(0.f, 1.f);
    // With showChangce at 0.3, a draw of 0.5 hides the banner. Such a creation returns before the
    // counters and does not count towards showCount.
    if (r > showChangce) {
        transform().SetLocalScale(vec3(0));
        return;
    }
    // Without a list of counts, each banner that passes the draw is shown.
    if (showCount.empty()) return;
    const int times = Prefs::GetInt(timesKey(), 0);
    int step = Prefs::GetInt(indexKey(), 0);
    // The saved step may lie beyond a list that has since become shorter.
    step = std::clamp(step, 0, static_cast<int>(showCount.size()) - 1);
    // Each entry tells how many creations stay hidden before one is shown. With {2, 5}, two are
    // hidden, the third is shown and step moves to 1; then five are hidden before the next. The
    // last entry repeats from then on.
    if (times >= showCount[step]) {
        Prefs::SetInt(timesKey(), 0);
        if (step + 1 < static_cast<int>(showCount.size())) Prefs::SetInt(indexKey(), step + 1);
    } else {
        Prefs::SetInt(timesKey(), times + 1);
        transform().SetLocalScale(vec3(0));
    }
}

std::string houseadnew::RequestQuery() const {
    // Starts with the bare banner id because LoadAd puts "?s=" in front of it.
    return bannerid + "&o=" + HouseAdSettings::FromEnvironment().key +
           "&rt=android_app&u=Mozilla&o2=null&t=0&connection_type=null&listads=&c.mraid=1&sdk=banner"
           "&u_wv=MozillaAndroid";
}

Routine houseadnew::LoadAd() {
    const HouseAdSettings settings = HouseAdSettings::FromEnvironment();
    // The account's parameters stay out of the log; with no host set nothing is asked.
    Log::Info(" load" + std::string("http://") + "<house-ad server>" + "/md.request.php");
    if (settings.host.empty()) co_return;
    WebRequest ad = WebRequest::Get("http://" + settings.host + "/md.request.php?s=" + RequestQuery());
    // The condition holds a reference to ad. Both live in the coroutine's frame, so the reference
    // stays valid while the routine is suspended.
    WaitUntil adDone{[&ad] { return ad.isDone(); }};
    co_await adDone;
    if (!ad.reply().error.empty()) co_return;
    // The reply is text cut by "-vg-": "x-vg-A-vg-B" makes A the click address and B the picture's
    // address, and x is ignored. A reply with fewer than three parts ends the routine quietly,
    // with the banner still hidden.
    std::vector<std::string> parts = Split(ad.reply().text(), "-vg-");
    if (parts.size() < 3) co_return;
    bannerurl = parts[1];
    WebRequest picture = WebRequest::Get(parts[2]);
    WaitUntil pictureDone{[&picture] { return picture.isDone(); }};
    co_await pictureDone;
    Image* img = image();
    if (!picture.reply().error.empty()) {
        if (img) img->sprite = nullptr;
        Log::Error("house ad Error:" + ServerText(picture.reply().error));
        co_return;
    }
    std::string error;
    TexturePtr texture = ImageIo::Decode(picture.reply().bytes, &error);
    if (!texture || !img) {
        Log::Error("house ad Error:" + ServerText(error));
        co_return;
    }
    // Undoes the zero alpha from OnCreate; the image is enabled only once the size fits.
    img->color = Color::White();
    // The ad's picture is 300 × 250; a smaller one is not shown.
    if (texture->width() >= 300 && texture->height() >= 250) {
        auto sprite = std::make_shared<Sprite>();
        sprite->texture = std::move(texture);
        // A larger picture is not scaled down: of one 600 × 500, the rect covers a quarter of the
        // area.
        sprite->rect = {0, 0, 300, 250};
        img->sprite = std::move(sprite);
        img->SetEnabled(true);
    }
    AnalyticsEvent::CheckLogEvent(sendAnalyticsEvnet, [this] {
        AnalyticsEvent::LogItemShowEvent(AnalyticsEvent::_houseAdBaner, analyticsKeyWord);
    });
}

void houseadnew::OnClick() {
    Image* img = image();
    // The sprite is the sign that an ad has arrived; bannerurl is no test for that, as it is set
    // before the picture is fetched.
    if (!img || !img->sprite) return;
    AnalyticsEvent::CheckLogEvent(sendAnalyticsEvnet, [this] {
        AnalyticsEvent::LogItemClickEvent(AnalyticsEvent::_houseAdBaner, analyticsKeyWord);
    });
    StartRoutine(ClickThrough());
}

// The reply's body is the address to open. "&givelink=1" is appended as a further parameter, so
// bannerurl has to carry a query already.
Routine houseadnew::ClickThrough() {
    WebRequest click = WebRequest::Get(bannerurl + "&givelink=1");
    WaitUntil done{[&click] { return click.isDone(); }};
    co_await done;
    // Only a successful reply is an address to open; a failed one is no answer at all.
    if (!click.reply().error.empty()) {
        Log::Error("house ad Error:" + ServerText(click.reply().error));
        co_return;
    }
    Device::OpenURL(click.reply().text());
}

// New-game panel ------------------------------------------------------------------------------------

namespace {
struct PanelState {
    Ref<InterstitalHouseAdPanel> instance;
};
PanelState& P() { return Application::Current().Get<PanelState>(); }
}  // namespace

InterstitalHouseAdPanel* InterstitalHouseAdPanel::instance() { return P().instance.get(); }

// The panel created last becomes the one that Show uses.
void InterstitalHouseAdPanel::OnCreate() { P().instance = this; }
// Clears the entry only if it is still this panel, so destroying an older panel leaves a newer one
// registered.
void InterstitalHouseAdPanel::OnDestroy() {
    if (P().instance.get() == this) P().instance = nullptr;
}

void InterstitalHouseAdPanel::OnStart() {
    // Show, TogglePanel and CloseNewGamesPanel clear initHide, so a panel opened before its
    // OnStart is not hidden again here.
    if (initHide) ToggleOjectActive(itemRoot.get(), false);
    initHide = false;
}

void InterstitalHouseAdPanel::Show(const std::string& keyWord, std::function<void()> actionAfterClose,
                                   bool showMoreGamesWhileNoReady, bool showPublisherPage) {
    InterstitalHouseAdPanel* panel = instance();
    if (!panel) {
        Log::Error("Null InterstitalHouseAdPanel" + GameTime());
        return;
    }
    // An empty key word keeps the one from before.
    if (!keyWord.empty()) panel->analyticsKeyWord = keyWord;
    // Replaces any earlier callback without running it. CloseNewGamesPanel is where it runs;
    // TogglePanel never calls it.
    panel->onCloseCallback = std::move(actionAfterClose);
    const bool ready = SDKManager::GetPreLoadInterstitialAdsInfo(panel->newGamePanelImageSprite,
                                                                 panel->newGamePanelGameLink);
    if (ready && panel->newGamePanelImage && panel->setNativeSize) panel->newGamePanelImage->SetNativeSize();
    // The panel itself is left as it was in this case; only the more-games list is asked for.
    if (!ready && showMoreGamesWhileNoReady) {
        MoreGameButton::OpenMoreGames(showPublisherPage, MoreGameDialogType::SplashMoreGameList,
                                      panel->analyticsKeyWord);
        return;
    }
    // The two sets are opposites, so the panel shows either the promoted game or its substitute.
    ToggleOjectActive(panel->newGameReadyItems, ready);
    ToggleOjectActive(panel->newGameNoReadyItems, !ready);
    panel->initHide = false;
    ToggleOjectActive(panel->itemRoot.get(), true);
    // Built here and captured by value, so the event keeps this text even if the panel changes
    // later.
    const std::string words =
        panel->analyticsKeyWord + "ready:" + ToText(ready) + "GameLink:" + panel->newGamePanelGameLink;
    AnalyticsEvent::CheckLogEvent(panel->sendAnalyticsEvnet, [words] {
        AnalyticsEvent::LogItemClickEvent(AnalyticsEvent::_houseAdNewsPanel, words);
    });
}

// Shows or hides the panel without running the close callback.
void InterstitalHouseAdPanel::TogglePanel(bool flag) {
    initHide = false;
    ToggleOjectActive(itemRoot.get(), flag);
}

void InterstitalHouseAdPanel::OnClickNewGame() {
    // One copy serves the event, the check and the opening. The click is reported even when the
    // link is empty.
    const std::string link = newGamePanelGameLink;
    AnalyticsEvent::CheckLogEvent(sendAnalyticsEvnet, [this, link] {
        AnalyticsEvent::LogItemClickEvent(AnalyticsEvent::_houseAdNewsPanel,
                                          analyticsKeyWord + "_OnClickNewGame:" + link);
    });
    if (link.empty()) {
        Log::Info("New Game Panel Game Link : is empty . Should not have this event --> Time " + GameTime());
        return;
    }
    Log::Info("New Game Panel Game Link :(" + link + ") --> Time " + GameTime());
    Device::OpenURL(link);
}

void InterstitalHouseAdPanel::CloseNewGamesPanel() {
    // The root is hidden before the callback runs, so the callback finds the panel closed.
    initHide = false;
    ToggleOjectActive(itemRoot.get(), false);
    if (onCloseCallback) onCloseCallback();
}

// Accepts null, and calls SetActive only on a real change; MoreGameAnimation::OnFrame relies on
// this, as it calls here every frame.
void InterstitalHouseAdPanel::ToggleOjectActive(GameObject* item, bool flag) {
    if (item && item->activeSelf() != flag) item->SetActive(flag);
}
void InterstitalHouseAdPanel::ToggleOjectActive(const std::vector<Ref<GameObject>>& items, bool flag) {
    for (auto& i : items) ToggleOjectActive(i.get(), flag);
}

void InterstitalHouseAdPanelButton::OnPointerUp(PointerEventData&) {
    // Passes no close callback, so a panel opened by this button just closes.
    InterstitalHouseAdPanel::Show(analyticsKeyWord, nullptr, showMoreGamesWhileNoReady, showPublisherPage);
}

// More-games button ---------------------------------------------------------------------------------

void MoreGameButton::FreshVendarState() {
    // Asks anew on each call and shows one object or the other to match; the answer is kept in
    // currentVendarFlag.
    currentVendarFlag = SDKManager::CheckMoreGameHadLoadVendar(dialogType);
    ToggleActive(vendarStateObject.get(), currentVendarFlag);
    ToggleActive(unVendarStateObject.get(), !currentVendarFlag);
}

void MoreGameButton::ToggleActive(GameObject* item, bool flag) {
    InterstitalHouseAdPanel::ToggleOjectActive(item, flag);
}

void MoreGameButton::OnPointerUp(PointerEventData&) {
    OpenMoreGames(showPublisherPage, dialogType, analyticsKeyWord);
}

void MoreGameButton::OpenMoreGames(bool publisherPageFlag, MoreGameDialogType dialogType,
                                   const std::string& keyWord) {
    // Static, so that the panel's Show can use it without a button. Without an SDKManager nothing
    // happens.
    if (SDKManager* hub = SDKManager::Instance()) hub->OpenMoreGames(publisherPageFlag, dialogType, keyWord);
}

void MoreGameAnimation::OnFrame() {
    const bool ready = PromotionServices::Current().moreGamesListReadyToShow();
    InterstitalHouseAdPanel::ToggleOjectActive(hasObject.get(), ready);
    InterstitalHouseAdPanel::ToggleOjectActive(noObject.get(), !ready);
    // The timer stands still while hasObject is missing or switched off. An object that is
    // switched on itself but has an inactive parent still counts.
    if (!hasObject || (!hasObject->activeInHierarchy() && !hasObject->activeSelf())) return;
    timer += Time::UnscaledDelta();
    // With timeDuration at 3, the animation starts on the first frame that takes the sum above 3.
    // Unscaled time keeps this independent of the game's time scale, and isPlaying prevents a
    // second start before EndStep.
    if (isPlaying || timer <= timeDuration || !yoAnimation) return;
    isPlaying = true;
    // The callbacks may run after this component is gone, so they hold a Ref and test it, the
    // delayed one once more.
    Ref<MoreGameAnimation> self(*this);
    const bool extraPasses = yoAnimation->loop > 0;
    yoAnimation->PlayOnce(
        [self, extraPasses] {
            if (!self) return;
            if (!extraPasses) {
                self->EndStep();
            } else {
                // An animation with loop above zero gets another half second before the round
                // ends.
                Tweens::DelayedCall(0.5f, [self] {
                    if (self) self->EndStep();
                });
            }
        },
        true);
}

// Restarts the wait from zero, so a full timeDuration passes before the next round.
void MoreGameAnimation::EndStep() {
    timer = 0;
    isPlaying = false;
    UITween::ShowTween("moreGamesShake");
}

// Store button --------------------------------------------------------------------------------------

void OpenApp::OnStart() {
    if (auto* button = GetComponent<Button>()) {
        Ref<OpenApp> self(*this);
        // The listener can outlive this component, hence the Ref and the test.
        button->onClick.AddListener([self] {
            if (self) self->OpenApplication();
        });
    }
}

void OpenApp::OpenApplication() {
    std::string address = url;
    if (!address.starts_with("market")) {
        const auto* keys = VendarPlatForm::VendarUrlKeys::GetVendarUrlKeys(VendarPlatformType::Android);
        if (keys && !keys->browerUrlStart.empty() && address.starts_with(keys->browerUrlStart))
            address = "market://" + address.substr(keys->browerUrlStart.size());
    }
    Device::OpenURL(address);
}

// Description ---------------------------------------------------------------------------------------

void houseadnew::Describe(Type<houseadnew>& type) {
    // The text names are separate from the members, so renaming a member does not rename its
    // entry. The running values bannerid and bannerurl are not described.
    type.Field("analyticsKeyWord", &houseadnew::analyticsKeyWord)
        .Field("sendAnalyticsEvnet", &houseadnew::sendAnalyticsEvnet)
        .Field("showChangce", &houseadnew::showChangce)
        .Field("showCount", &houseadnew::showCount)
        .Field("saveKey", &houseadnew::saveKey)
        .Method("OnClick", &houseadnew::OnClick);
}

void InterstitalHouseAdPanel::Describe(Type<InterstitalHouseAdPanel>& type) {
    // The sprite, the link and the callback are left out, because Show supplies them each time.
    type.Field("itemRoot", &InterstitalHouseAdPanel::itemRoot)
        .Field("newGamePanelImage", &InterstitalHouseAdPanel::newGamePanelImage)
        .Field("setNativeSize", &InterstitalHouseAdPanel::setNativeSize)
        .Field("newGameReadyItems", &InterstitalHouseAdPanel::newGameReadyItems)
        .Field("newGameNoReadyItems", &InterstitalHouseAdPanel::newGameNoReadyItems)
        .Field("initHide", &InterstitalHouseAdPanel::initHide)
        .Method("TogglePanel", &InterstitalHouseAdPanel::TogglePanel)
        .Method("OnClickNewGame", &InterstitalHouseAdPanel::OnClickNewGame)
        .Method("CloseNewGamesPanel", &InterstitalHouseAdPanel::CloseNewGamesPanel);
}

void InterstitalHouseAdPanelButton::Describe(Type<InterstitalHouseAdPanelButton>& type) {
    type.Field("analyticsKeyWord", &InterstitalHouseAdPanelButton::analyticsKeyWord)
        .Field("showMoreGamesWhileNoReady", &InterstitalHouseAdPanelButton::showMoreGamesWhileNoReady)
        .Field("showPublisherPage", &InterstitalHouseAdPanelButton::showPublisherPage);
}

void MoreGameButton::Describe(Type<MoreGameButton>& type) {
    // The described currentVendarFlag lasts only until FreshVendarState overwrites it.
    type.Field("vendarStateObject", &MoreGameButton::vendarStateObject)
        .Field("unVendarStateObject", &MoreGameButton::unVendarStateObject)
        .Field("analyticsKeyWord", &MoreGameButton::analyticsKeyWord)
        .Field("showPublisherPage", &MoreGameButton::showPublisherPage)
        .Field("dialogType", &MoreGameButton::dialogType)
        .Field("currentVendarFlag", &MoreGameButton::currentVendarFlag);
}

void MoreGameAnimation::Describe(Type<MoreGameAnimation>& type) {
    // timer and isPlaying are running state and stay undescribed.
    type.Field("hasObject", &MoreGameAnimation::hasObject)
        .Field("noObject", &MoreGameAnimation::noObject)
        .Field("timeDuration", &MoreGameAnimation::timeDuration)
        .Field("yoAnimation", &MoreGameAnimation::yoAnimation);
}

void OpenApp::Describe(Type<OpenApp>& type) {
    // OpenApplication is registered by name besides being attached to the Button in OnStart, so it
    // can also be bound without one.
    type.Field("url", &OpenApp::url).Method("OpenApplication", &OpenApp::OpenApplication);
}

CT_COMPONENT(houseadnew, SDKComponent);
CT_COMPONENT(InterstitalHouseAdPanel, AnalyticsEvent);
CT_COMPONENT(InterstitalHouseAdPanelButton);
CT_COMPONENT(MoreGameButton);
CT_COMPONENT(MoreGameAnimation);
CT_COMPONENT(OpenApp);

}  // namespace ct
