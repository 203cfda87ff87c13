/*
 * Shows the tutorial parts that belong to the saved step and lifts chosen buttons or icons above
 * the rest of the canvas. The two managers read the step in OnStart and turn on one entry of their
 * lists; the garage one also saves its part as done when the "LevelComplete" notification arrives.
 * The highlighter goes from OnStart, at once or after a delay, to CheckTarget, which changes the
 * button and listens to it, and ends in OnClick, which puts the button back. The saved trigger
 * stands apart and uses a key of its own.
 */
#include "career/tutorial/tutorials.h"

#include "foundation/time/time_manager.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/widgets/selectable.h"
#include "platform/storage/prefs.h"
#include "platform/tween/tweens.h"

namespace ct {

int TutorialKeys::NowTutorial() { return Prefs::GetInt("NowTutorial", 1); }

namespace {
void ShowEntry(const std::vector<Ref<GameObject>>& list, int step) {
    // Steps count from 1 and entries from 0: step 3 shows list[2], while step 0 gives -1 and is
    // turned away below.
    const int i = step - 1;
    if (i < 0 || i >= static_cast<int>(list.size())) return;  // a step without an entry shows nothing
    if (GameObject* entry = list[i].get()) entry->SetActive(true);
}

void Deactivate(std::string_view name) {
    if (GameObject* o = GameObject::Find(name)) o->SetActive(false);
}
}  // namespace

void GarageTutorialManager::OnStart() {
    now = TutorialKeys::NowTutorial();
    // The saved flag keeps a finished garage part from being shown again when the menu is opened
    // once more in the same step.
    if (Prefs::GetInt(TutorialKeys::Garage(now), 0) == 0) ShowEntry(list, now);
    // CompleteStep posts this same name, so the two strings have to stay equal.
    NotificationCenter::DefaultCenter().AddObserver(*this, "LevelComplete");
    // Step 1 hides the gun button alone, step 2 hides both buttons, and from step 3 on neither is
    // touched.
    if (now <= 2) Deactivate("GunButton");
    if (now == 2) Deactivate("ManButton");
}

void GarageTutorialManager::LevelComplete(const Notification&) {
    Prefs::SetInt(TutorialKeys::Garage(now), 1);
}

// Reads the step again instead of trusting the value from OnStart, so a LevelComplete that follows
// saves its flag under the refreshed step.
bool GarageTutorialManager::FinishGarageTutorial() {
    now = TutorialKeys::NowTutorial();
    return Prefs::GetInt(TutorialKeys::Garage(now), 0) != 0;
}

void GarageTutorialManager::CompleteStep() {
    NotificationCenter::DefaultCenter().PostNotification(this, "LevelComplete");
}

void GarageTutorialManager::Describe(Type<GarageTutorialManager>& type) {
    type.Field("list", &GarageTutorialManager::list)
        .Field("now", &GarageTutorialManager::now)
        .Method("LevelComplete", &GarageTutorialManager::LevelComplete)
        .Method("FinishGarageTutorial", &GarageTutorialManager::FinishGarageTutorial)
        .Method("CompleteStep", &GarageTutorialManager::CompleteStep);
}

void LevelIntoManager::OnStart() {
    now = TutorialKeys::NowTutorial();
    if (now <= 3) ShowEntry(list, now);
}

void LevelIntoManager::Describe(Type<LevelIntoManager>& type) {
    type.Field("list", &LevelIntoManager::list).Field("now", &LevelIntoManager::now);
}

void SetLevelLight::OnStart() {
    if (GameObject* page = GameObject::Find("Page")) {
        if (auto* m = page->GetComponent<Mask>()) m->SetEnabled(false);
        if (auto* m = page->GetComponent<RectMask2D>()) m->SetEnabled(false);
    }
    // Levels count from 1 and icon names from 0, so level 1 looks for "Level_0".
    if (GameObject* icon = GameObject::Find("Level_" + std::to_string(level - 1))) {
        Canvas* canvas = icon->GetComponent<Canvas>();
        if (!canvas) canvas = &icon->AddComponent<Canvas>();
        // The sorting order of a nested canvas counts only while it overrides its parent's
        // sorting, so both values are set.
        canvas->overrideSorting = true;
        canvas->sortingOrder = 2;
    }
    // Only this helper's object goes; the icon keeps its canvas and its raised order.
    Object::Destroy(&gameObject());
}

void Tutorial_SetButtonLight::OnStart() {
    if (!par) par = transform();
    if (delayTime <= 0) {
        CheckTarget();
    } else {
        // This component may be gone before the delay ends, so the callback holds a reference and
        // tests it.
        Ref<Tutorial_SetButtonLight> self(*this);
        Tweens::DelayedCall(delayTime, [self] {
            if (auto* s = self.get()) s->CheckTarget();
        });
    }
}

// The button is looked up before anything is changed. When the object or its Button is absent,
// this highlighter removes itself and leaves the time scale alone.
void Tutorial_SetButtonLight::CheckTarget() {
    GameObject* found = GameObject::Find(target);
    Button* button = found ? found->GetComponent<Button>() : nullptr;
    if (!button) {
        Object::Destroy(&gameObject());
        return;
    }
    bt = *found;
    Transform& t = found->transform();
    if (useSetParent) {
        // Scale, sibling index, anchored position and parent are read before the move, because
        // afterwards they would describe the new parent. The scale is then written back, as
        // keeping the world placement may have altered it.
        const vec3 scale = t.localScale();
        index_ = t.GetSiblingIndex();
        if (auto* rt = found->GetComponent<RectTransform>()) oldapos = rt->anchoredPosition();
        lastParent = t.parent() ? Ref<Transform>(*t.parent()) : Ref<Transform>();
        t.SetParent(par.get(), true);
        t.SetLocalScale(scale);
    } else {
        Canvas* canvas = found->GetComponent<Canvas>();
        if (!canvas) {
            canvas = &found->AddComponent<Canvas>();
            addedCanvas_ = true;
        }
        // The old order is kept for OnClick; addedCanvas_ tells it whether the override came with
        // a canvas made here and has to be switched off.
        oldorder = canvas->sortingOrder;
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
    }
    Ref<Tutorial_SetButtonLight> self(*this);
    listener_ = button->onClick.AddListener([self] {
        if (auto* s = self.get()) s->OnClick();
    });
    if (setTimeScale) TimeManager::SetScale(0);
}

void Tutorial_SetButtonLight::OnClick() {
    // With times_ at 3, the first two presses leave 2 and 1 and return, and the third reaches 0
    // and ends the highlight. A start value of 0 or less ends it on the first press.
    if (--times_ > 0) return;
    if (GameObject* b = bt.get()) {
        if (useSetParent) {
            Transform& t = b->transform();
            // The parent comes first, since the index counts among that parent's children. The
            // anchored position comes last, because changing the parent while keeping the world
            // placement can rewrite it.
            t.SetParent(lastParent.get(), true);
            t.SetSiblingIndex(index_);
            if (auto* rt = b->GetComponent<RectTransform>()) rt->SetAnchoredPosition(oldapos);
        } else if (Canvas* canvas = b->GetComponent<Canvas>()) {
            canvas->sortingOrder = oldorder;
            if (addedCanvas_) canvas->overrideSorting = false;
        }
        if (auto* button = b->GetComponent<Button>()) button->onClick.RemoveListener(listener_);
    }
    TimeManager::SetScale(1);
    Object::Destroy(&gameObject());
}

void Tutorial_SetButtonLight::Describe(Type<Tutorial_SetButtonLight>& type) {
    type.Field("target", &Tutorial_SetButtonLight::target)
        .Field("order", &Tutorial_SetButtonLight::order)
        .Field("times_", &Tutorial_SetButtonLight::times_)
        .Field("delayTime", &Tutorial_SetButtonLight::delayTime)
        .Field("useSetParent", &Tutorial_SetButtonLight::useSetParent)
        .Field("par", &Tutorial_SetButtonLight::par)
        .Field("setTimeScale", &Tutorial_SetButtonLight::setTimeScale)
        .Method("CheckTarget", &Tutorial_SetButtonLight::CheckTarget)
        .Method("OnClick", &Tutorial_SetButtonLight::OnClick);
}

// With failValue 0 and successValue 1, an absent key reads as 0, fires failEvent and saves 1, so
// the next start fires successEvent. The value is saved after the event, so a listener that reads
// the key during failEvent still finds the old state.
void TManagerTriggerCheck::OnStart() {
    if (Prefs::GetInt(keyWord, failValue) == successValue) {
        successEvent.Invoke();
    } else {
        failEvent.Invoke();
        Prefs::SetInt(keyWord, successValue);
    }
}

void TManagerTriggerCheck::Describe(Type<TManagerTriggerCheck>& type) {
    type.Field("keyWord", &TManagerTriggerCheck::keyWord)
        .Field("successValue", &TManagerTriggerCheck::successValue)
        .Field("failValue", &TManagerTriggerCheck::failValue)
        .Field("successEvent", &TManagerTriggerCheck::successEvent)
        .Field("failEvent", &TManagerTriggerCheck::failEvent);
}

CT_COMPONENT(GarageTutorialManager);
CT_COMPONENT(LevelIntoManager);
CT_COMPONENT(SetLevelLight);
CT_COMPONENT(Tutorial_SetButtonLight);
CT_COMPONENT(TManagerTriggerCheck);

}  // namespace ct
