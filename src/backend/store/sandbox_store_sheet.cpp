/*
 * Shows the sandbox store's open question on screen and carries the player's answer back. Install
 * registers an input-phase step that makes the sheet once a scene exists. From then on the sheet
 * asks the store on each late frame what to show, and its two buttons call AnswerSheet. The
 * question itself lives in the store alone.
 */
#include "backend/store/sandbox_store_sheet.h"

#include "backend/store/sandbox_store.h"
#include "platform/core/application.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene.h"

namespace ct {

namespace {
struct StoreSheetInstall {
    int phase = 0;
    bool made = false;
};

// Null when the game has no store or runs one of another class, so callers check it first.
SandboxStore* Sandbox() {
    auto* s = Application::Current().Find<Store>();
    return s ? dynamic_cast<SandboxStore*>(s->store.get()) : nullptr;
}
}  // namespace

void SandboxStoreSheet::Install() {
    auto& app = Application::Current();
    auto& install = app.Get<StoreSheetInstall>();
    // A non-zero phase marks the step as registered, so a repeated call adds no second one.
    if (install.phase) return;
    install.phase = app.AddPhase(Phase::Input, [&install] {
        if (install.made || SceneManager::sceneCount() == 0) return;
        // Set before the template is tried, so a failed Instantiate is not repeated every frame.
        install.made = true;
        if (GameObject* screen = Instantiate("Sandbox/StoreSheet")) SceneManager::DontDestroyOnLoad(*screen);
    });
}

void SandboxStoreSheet::OnCreate() {
    if (Button* b = buy.get())
        b->onClick.AddListener([] {
            if (SandboxStore* store = Sandbox()) store->AnswerSheet(true);
        });
    if (Button* b = cancel.get())
        b->onClick.AddListener([] {
            if (SandboxStore* store = Sandbox()) store->AnswerSheet(false);
        });
}

void SandboxStoreSheet::OnLateFrame() {
    SandboxStore* store = Sandbox();
    const Product* asked = store ? store->sheet() : nullptr;
    // With no question, or no sandbox store, the sheet is hidden and its texts stay as they were.
    if (GameObject* s = sheet.get()) s->SetActive(asked != nullptr);
    if (!asked) return;
    if (Text* t = productTitle.get()) t->text = asked->title;
    if (Text* t = productPrice.get()) t->text = asked->priceString;
}

void SandboxStoreSheet::Describe(Type<SandboxStoreSheet>& type) {
    type.Field("sheet", &SandboxStoreSheet::sheet)
        .Field("productTitle", &SandboxStoreSheet::productTitle)
        .Field("productPrice", &SandboxStoreSheet::productPrice)
        .Field("buy", &SandboxStoreSheet::buy)
        .Field("cancel", &SandboxStoreSheet::cancel);
}

CT_COMPONENT(SandboxStoreSheet);

}  // namespace ct
