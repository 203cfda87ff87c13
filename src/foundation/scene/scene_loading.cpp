/*
 * Turns a drop-down choice, a scene name or a build index into a scene load. Requests from the
 * drop-downs, LoadScene and Reload meet in ApplicationLoadLevel, which loads plainly or in the
 * background depending on whether a progress root is set. A background load passes through Hold,
 * which stores the operation in `loadingAsync` and delays its activation. OnFrame polls that
 * shared operation to drive the progress display, and shows the idle state when there is none.
 */
#include "foundation/scene/scene_loading.h"

#include <fmt/format.h>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/tween/tweens.h"

namespace ct {

CT_COMPONENT(SceneLoadingList);
CT_COMPONENT(SceneLoading);

std::string SceneLoading::GetCurrentSceneName() { return SceneManager::GetActiveScene().name(); }

void SceneLoading::LoadLevel(int index) { SceneManager::LoadScene(index); }
void SceneLoading::LoadLevel(const std::string& name) { SceneManager::LoadScene(name); }
std::shared_ptr<AsyncOperation> SceneLoading::LoadLevelAsync(int index) {
    return SceneManager::LoadSceneAsync(index);
}
std::shared_ptr<AsyncOperation> SceneLoading::LoadLevelAsync(const std::string& name) {
    return SceneManager::LoadSceneAsync(name);
}

void SceneLoading::Reload() {
    // Goes the same way as any other load, so a reload also runs in the background when a progress
    // root is set.
    std::string name = GetCurrentSceneName();
    ApplicationLoadLevel(name, asyncFlag());
}

void SceneLoading::QuitGame() { Application::Current().Quit(); }

void SceneLoading::LoadScene(DropDownItem* item) {
    // A null item is ignored, unlike an empty name, which loads build index 0.
    if (item) LoadScene(item->Value());
}

void SceneLoading::LoadScene(const std::string& sceneName) {
    if (sceneName.empty())
        ApplicationLoadLevel(0, asyncFlag());
    else
        ApplicationLoadLevel(sceneName, asyncFlag());
}

void SceneLoading::ApplicationLoadLevel(const std::string& name, bool isAsync) {
    Log::Error("ApplicationLoadLevel -> name" + name + " -> isAsync" + ToText(isAsync) + " Time " +
               ToText(static_cast<float>(Time::RealSinceStartup())));
    if (isAsync) {
        Hold(LoadLevelAsync(name));
    } else {
        // Lets go of an earlier background operation, so OnFrame returns the display to idle.
        loadingAsync = nullptr;
        LoadLevel(name);
    }
}

void SceneLoading::ApplicationLoadLevel(int index, bool isAsync) {
    Log::Error("ApplicationLoadLevel -> index" + ToText(index) + " -> isAsync" + ToText(isAsync) + " Time " +
               ToText(static_cast<float>(Time::RealSinceStartup())));
    if (isAsync) {
        Hold(LoadLevelAsync(index));
    } else {
        loadingAsync = nullptr;
        LoadLevel(index);
    }
}

// Keeps a finished load from switching scenes at once, which gives the progress display time to be
// seen.
void SceneLoading::Hold(std::shared_ptr<AsyncOperation> op) {
    // Stored even when null, so a failed request also replaces the previous operation and the
    // display goes idle.
    loadingAsync = op;
    if (!op) return;  // an unknown scene: logged by the loader, and this scene goes on
    // The delayed call below captures its own shared pointer, so the release still reaches this
    // operation if `loadingAsync` is replaced or this component is destroyed meanwhile.
    op->SetAllowSceneActivation(false);
    // The held part of a load lasts one second of real time at most.
    Tweens::DelayedCall(
        1, [op] { op->SetAllowSceneActivation(true); }, true);
}

void SceneLoading::SetFillAmount(Image* image, float value) {
    if (image) image->fillAmount = value;
}

void SceneLoading::FillInfo(Text* text, const std::string& info) {
    if (text) text->text = info;
}

void SceneLoading::SetActive(GameObject* item, bool flag) {
    // OnFrame calls this every frame; comparing first means the object is switched only when its
    // state really changes.
    if (item && item->activeSelf() != flag) item->SetActive(flag);
}

void SceneLoading::SetActive(Component* item, bool flag) {
    if (item) SetActive(&item->gameObject(), flag);
}

void SceneLoading::OnStart() {
    // Without a list the drop-downs are neither filled nor connected, but the load methods still
    // work.
    if (sceneListPrefa) {
        std::string current = GetCurrentSceneName();
        for (auto& drop : changeButton) {
            if (!drop) continue;
            drop->Init(sceneListPrefa->sceneList, current);
            // The listener holds a reference instead of a bare `this`, so a selection made after
            // this component is gone does nothing.
            Ref<SceneLoading> self(this);
            drop->ValueChangeEvent.AddListener([self](DropDownItem* item) {
                if (self) self->LoadScene(item);
            });
        }
    }
    SetFillAmount(loadingSprite.get(), 0);
}

void SceneLoading::OnFrame() {
    // No root means no display to update; asyncFlag is false then too, so loads are plain ones.
    if (!loadingProcessInfoRoot) return;
    if (loadingAsync) {
        float progress = loadingAsync->progress();
        SetFillAmount(loadingSprite.get(), progress);
        // Progress is a fraction: 0.456 is shown as "45.60%".
        FillInfo(loadingPercentText.get(), fmt::format("{:.2f}%", progress * 100));
        SetActive(loadingProcessInfoRoot.get(), true);
    } else {
        // Resets the bar and text before hiding them, so the next load does not open on old
        // values.
        SetFillAmount(loadingSprite.get(), 0);
        FillInfo(loadingPercentText.get(), "");
        SetActive(loadingProcessInfoRoot.get(), false);
    }
}

void SceneLoading::Describe(Type<SceneLoading>& type) {
    // LoadScene and LoadLevel are overloaded, so lambdas pick the versions taking a name; the
    // index versions are not registered.
    type.Field("loadingProcessInfoRoot", &SceneLoading::loadingProcessInfoRoot)
        .Field("loadingPercentText", &SceneLoading::loadingPercentText)
        .Field("loadingSprite", &SceneLoading::loadingSprite)
        .Field("sceneListPrefa", &SceneLoading::sceneListPrefa)
        .Field("changeButton", &SceneLoading::changeButton)
        .Method("Reload", &SceneLoading::Reload)
        .Method("QuitGame", &SceneLoading::QuitGame)
        .Method("LoadScene", [](SceneLoading& s, const std::string& name) { s.LoadScene(name); })
        .Method("GetCurrentSceneName", &SceneLoading::GetCurrentSceneName)
        .Method("LoadLevel", [](SceneLoading&, const std::string& name) { SceneLoading::LoadLevel(name); });
}

}  // namespace ct
