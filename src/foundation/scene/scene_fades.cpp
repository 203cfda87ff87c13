/*
 * Runs two separate full-screen fades that share nothing but the FadeState record kept by the
 * application. ChangeScene steps its own opacity each frame, paints it in OnGui and loads the
 * scene at full opacity. FadeEffect leaves the work to two chained tweens, the second started by
 * the completion callback of the first. In that callback it loads a scene or sends a message, so
 * either happens while the screen is black. Each kind refuses a new request while one of its own
 * is alive: ChangeScene by looking for an object name, FadeEffect by the stored reference.
 */
#include "foundation/scene/scene_fades.h"

#include "platform/canvas/gui.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"
#include "platform/tween/tweens.h"

namespace ct {

namespace {
/// What the fades remember for the whole run.
struct FadeState {
    std::string changeLastSceneName;
    // Kept apart from the name above, so BackLastScene returns only to scenes left through a
    // FadeEffect, not to those left through ChangeScene.
    std::string fadeLastSceneName;
    // Reads as null once the overlay is destroyed, which is what lets the next Create succeed.
    Ref<FadeEffect> single;
};
FadeState& State() { return Application::Current().Get<FadeState>(); }
}  // namespace

// ---- The "changer" fade ---------------------------------------------------------------------------

std::string& ChangeScene::lastSceneName() { return State().changeLastSceneName; }

void ChangeScene::StartChange(const std::string& scenename, float caddtime) {
    // The object's name serves as the lock: a request made during a running fade is dropped, and
    // its scene is not loaded.
    if (GameObject::Find("changer")) return;
    GameObject* go = Instantiate("changer");
    if (!go) return;
    SceneManager::DontDestroyOnLoad(*go);
    if (auto* change = go->GetComponent<ChangeScene>()) {
        change->addtime = caddtime;
        change->loadName = scenename;
    }
    // The copy must bear exactly the name searched for at the top, or a second fade could start
    // beside this one.
    go->SetName("changer");
}

// Without this the first step would be measured from 0, the start of the run, and the screen could
// turn opaque in a single frame.
void ChangeScene::OnStart() { lastTime = Time::RealSinceStartup(); }

void ChangeScene::OnFrame() {
    const double now = Time::RealSinceStartup();
    // `addtime` is a rate, not a duration: at 5, a frame of 0.02 s adds 0.1, so each direction
    // takes about 10 frames or 0.2 s.
    const float step = static_cast<float>(now - lastTime) * addtime;
    if (isOut) {
        nowalpha += step;
        if (nowalpha >= 1) {
            // Cuts off the overshoot, so the way back starts from exactly 1.
            nowalpha = 1;
            isOut = false;
            // Read before the load is requested, while the scene being left is still the active
            // one.
            lastSceneName() = SceneManager::GetActiveScene().name();
            Tweens::Clear();
            SceneManager::LoadScene(loadName);
        }
    } else {
        nowalpha -= step;
        if (nowalpha <= 0) Object::Destroy(&gameObject());
    }
    lastTime = now;
}

void ChangeScene::OnGui() {
    GuiSystem& gui = Application::Current().Get<GuiSystem>();
    // The GUI colour is shared by everything drawn after this, so it is put back at the end.
    const Color previous = gui.color;
    Color tint = imageColor;
    // Scales a copy, leaving `imageColor` as configured: an opacity of 0.8 at `nowalpha` 0.5 draws
    // at 0.4.
    tint.a *= nowalpha;
    Gui::SetColor(tint);
    // The screen size is read on every call, so the cover follows a resize. Without an image, a
    // white texture takes the tint and gives a plain colour.
    Gui::DrawTexture({0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                     image ? image->texture : Sprites::Load("builtin/white")->texture);
    gui.color = previous;
}

void ChangeScene::Describe(Type<ChangeScene>& type) {
    type.Field("image", &ChangeScene::image)
        .Field("imageColor", &ChangeScene::imageColor)
        .Field("nowalpha", &ChangeScene::nowalpha)
        .Field("addtime", &ChangeScene::addtime)
        .Field("isOut", &ChangeScene::isOut)
        .Field("loadName", &ChangeScene::loadName)
        .Method("StartChange", &ChangeScene::StartChange)
        .Method(
            "lastSceneName", +[] { return lastSceneName(); });
}

// ---- The overlay ----------------------------------------------------------------------------------

std::string& FadeEffect::LastSceneName() { return State().fadeLastSceneName; }
FadeEffect* FadeEffect::single() { return State().single.get(); }

// Returns null when an overlay already exists, the template can't be instantiated or it holds no
// FadeEffect; callers then give up without loading or sending anything.
FadeEffect* FadeEffect::Create(bool keep) {
    if (single()) return nullptr;
    GameObject* go = Instantiate("FadeCanvas");
    if (!go) return nullptr;
    auto* fade = go->GetComponentInChildren<FadeEffect>(true);
    if (!fade) {
        Log::Error("FadeCanvas has no FadeEffect");
        Object::Destroy(go);
        return nullptr;
    }
    // A scene fade has to outlive the load to play its second half; a message fade stays with its
    // scene.
    if (keep) SceneManager::DontDestroyOnLoad(*go);
    State().single = fade;
    return fade;
}

void FadeEffect::DoFade(float ftime, GameObject* messobj, const std::string& messfun, float keeptime) {
    FadeEffect* fade = Create(false);
    if (!fade) return;
    fade->ftime = ftime;
    fade->keeptime = keeptime;
    fade->mobj = messobj;
    fade->mfun = messfun;
    fade->StartFade(Then::Message);
}

void FadeEffect::DoChangeScene(const std::string& sceneName, float ftime, float keeptime) {
    FadeEffect* fade = Create(true);
    if (!fade) return;
    fade->ftime = ftime;
    fade->keeptime = keeptime;
    fade->SceneName = sceneName;
    // Recorded only after Create has succeeded, so a dropped request leaves the remembered scene
    // as it was.
    LastSceneName() = SceneManager::GetActiveScene().name();
    fade->StartFade(Then::LoadScene);
}

void FadeEffect::BackLastScene(float ftime, float keeptime) {
    FadeEffect* fade = Create(true);
    if (!fade) return;
    fade->ftime = ftime;
    fade->keeptime = keeptime;
    // The target must be read before the next line overwrites it. After going from A to B, this
    // loads A and remembers B, so a second call returns to B.
    fade->SceneName = LastSceneName();
    LastSceneName() = SceneManager::GetActiveScene().name();
    fade->StartFade(Then::LoadScene);
}

void FadeEffect::StartFade(Then then) {
    Image* image = fader.get();
    if (!image) {
        Log::Error("FadeEffect on {} has no fader", gameObject().name());
        Object::Destroy(&gameObject());
        return;
    }
    image->color = Color(0, 0, 0, 0);
    Ref<FadeEffect> self(*this);
    auto alphaOf = [self] { return self->fader ? self->fader->color.a : 0.f; };
    auto setAlpha = [self](float a) {
        if (self->fader) self->fader->color.a = a;
    };
    fading_ = true;
    // `ftime` covers one half only: with `ftime` 0.5 and `keeptime` 1, the whole fade lasts 0.5 +
    // 1 + 0.5 = 2 seconds.
    running_ = Tween::To(alphaOf, setAlpha, 1.f, ftime)
                   .SetTarget(*this)
                   .SetEase(Ease::Linear)
                   .SetUpdate(true)
                   .OnComplete([self, then, alphaOf, setAlpha] {
                       FadeEffect& me = *self;
                       if (then == Then::LoadScene)
                           SceneManager::LoadScene(me.SceneName);
                       else if (GameObject* target = me.mobj.get())
                           target->SendMessage(me.mfun);
                       // The load or the message's receiver may have destroyed this overlay, so it
                       // is checked again before `me` is used.
                       if (!self) return;
                       // Must replace the finished tween in `running_`, or OnFrame would take the
                       // fade for a killed one and end it while black.
                       me.running_ = Tween::To(alphaOf, setAlpha, 0.f, me.ftime)
                                         .SetTarget(me)
                                         .SetEase(Ease::Linear)
                                         .SetUpdate(true)
                                         .SetDelay(me.keeptime)
                                         .OnComplete([self] {
                                             if (self) Object::Destroy(&self->gameObject());
                                         });
                   });
}

void FadeEffect::OnFrame() {
    // A fade whose tween was killed from outside (every tween is cleared when a "changer" fade loads
    // its scene) ends here, so that the screen clears and the next fade may start.
    if (fading_ && !running_.IsActive()) {
        // Cleared first so that the destruction is requested once, even if another frame runs
        // before it takes effect.
        fading_ = false;
        Object::Destroy(&gameObject());
    }
}

void FadeEffect::Describe(Type<FadeEffect>& type) {
    type.Field("fader", &FadeEffect::fader)
        .Field("mobj", &FadeEffect::mobj)
        .Field("mfun", &FadeEffect::mfun)
        .Field("ftime", &FadeEffect::ftime)
        .Field("keeptime", &FadeEffect::keeptime)
        .Field("SceneName", &FadeEffect::SceneName)
        .Method("DoChangeScene", &FadeEffect::DoChangeScene)
        .Method("BackLastScene", &FadeEffect::BackLastScene)
        .Method(
            "LastSceneName", +[] { return LastSceneName(); });
}

CT_COMPONENT(ChangeScene);
CT_COMPONENT(FadeEffect);

}  // namespace ct
