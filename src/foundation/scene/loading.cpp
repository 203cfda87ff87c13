#include "foundation/scene/loading.h"

#include <algorithm>
#include <cmath>

#include "foundation/scene/scene_fades.h"
#include "foundation/time/time_manager.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace ct {

namespace {
/// The names the loading scenes work from, remembered for the whole run.
struct LoadingState {
    std::string loadName;
    std::string lasScene;
};
LoadingState& State() { return Application::Current().Get<LoadingState>(); }

void Remember(const std::string& sceneName) {
    State().loadName = sceneName;
    State().lasScene = SceneManager::GetActiveScene().name();
}
}  // namespace

std::string& Loading::loadName() { return State().loadName; }
std::string& Loading::lasScene() { return State().lasScene; }

void Loading::LoadScene(const std::string& sceneName, const std::string& loadingScene) {
    // Remembered even when a fade already running drops the request, so that the loading scene
    // then goes on to the newest target.
    Remember(sceneName);
    ChangeScene::StartChange(loadingScene, 2);
}

void Loading::LoadSceneNow(const std::string& sceneName, const std::string& loadingScene) {
    Remember(sceneName);
    SceneManager::LoadScene(loadingScene);
}

void Loading::OnStart() {
    // A loading scene always leads on. Should it start with a target that is no scene (none was
    // asked for, or a wrong name), the player goes back to where the load was asked from, or to the
    // first scene, rather than wait at the gauge for ever.
    if (!SceneManager::Exists(loadName())) {
        const std::string& from = lasScene();
        const std::string here = SceneManager::GetActiveScene().name();
        std::string back =
            SceneManager::Exists(from) && from != here ? from : SceneManager::NameOfBuildIndex(0);
        Log::Error("The loading scene has no scene '{}' to load; it goes on to '{}'", loadName(), back);
        loadName() = std::move(back);
    }
    TimeManager::SetScale(1);
    totleTime = keepTime;
    if (isAsync) Invoke("StartLoadScene", 1);
}

void Loading::StartLoadScene() {
    isStart = true;
    StartRoutine(Loader());
}

Routine Loading::Loader() {
    async = SceneManager::LoadSceneAsync(loadName());
    if (!async) co_return;  // an unknown name is logged; this scene stays
    // The wait reads the field: the routine ends with this component, so `this` outlives it.
    WaitUntil loaded{[this] { return !async || async->isDone(); }};
    co_await loaded;
}

void Loading::OnFrame() {
    if (!isAsync) {
        if (keepTime > 0) {
            const float dt = Time::Delta();
            value = 1 - (keepTime - dt) / totleTime;
            keepTime -= dt;
        } else {
            FadeEffect::DoChangeScene(loadName(), 0.5f, 0.2f);
        }
    } else if (isStart && async) {
        progress = static_cast<int>(async->progress() * 100);
        value = async->progress();
    }
}

void Loading::Describe(Type<Loading>& type) {
    type.Field("progress", &Loading::progress)
        .Field("value", &Loading::value)
        .Field("keepTime", &Loading::keepTime)
        .Field("isAsync", &Loading::isAsync)
        .Field("isStart", &Loading::isStart)
        .Method("StartLoadScene", &Loading::StartLoadScene)
        .Method("LoadScene", &Loading::LoadScene)
        .Method("LoadSceneNow", &Loading::LoadSceneNow)
        .Method(
            "loadName", +[] { return loadName(); })
        .Method(
            "lasScene", +[] { return lasScene(); });
}

void LoadingAnimate::OnStart() {
    if (ImageSlot* gauge = loadingProcess.get()) {
        gauge->Init(1, 1);
        gauge->FreshInfo(0, true);
    }
    Show();
}

void LoadingAnimate::Show() {
    const float v = loading ? loading->value : 0.f;
    if (ImageSlot* gauge = loadingProcess.get()) gauge->FreshInfo(v, true);
    if (progressText)
        progressText->text =
            std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 100))) + "%";
}

void LoadingAnimate::Describe(Type<LoadingAnimate>& type) {
    type.Field("loading", &LoadingAnimate::loading)
        .Field("loadingProcess", &LoadingAnimate::loadingProcess)
        .Field("progressText", &LoadingAnimate::progressText);
}

CT_COMPONENT(Loading);
CT_COMPONENT(LoadingAnimate);

}  // namespace ct
