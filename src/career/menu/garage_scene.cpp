#include "career/menu/garage_scene.h"

#include "foundation/scene/loading.h"
#include "platform/core/time.h"

namespace ct {

void GarageScene::OnStart() {
    NotificationCenter::DefaultCenter().AddObserver(*this, "BackMain");
    StartRoutine(Open());
}

Routine GarageScene::Open() {
    // The page builds itself in its first frame and switches itself off; it opens in the next one,
    // once the room's camera has settled on its home pose, and the camera then glides to its model.
    const int64_t first = Time::FrameCount();
    WaitUntil next{[first] { return Time::FrameCount() > first; }};
    co_await next;
    if (GameObject* p = page.get()) p->SetActive(true);
}

void GarageScene::BackMain(const Notification&) {
    if (leaving_) return;  // a second tap while the fade runs
    leaving_ = true;
    Loading::LoadScene(backScene, "Loading");
}

void GarageScene::Describe(Type<GarageScene>& type) {
    type.Field("page", &GarageScene::page)
        .Field("backScene", &GarageScene::backScene)
        .Method("BackMain", &GarageScene::BackMain);
}

CT_COMPONENT(GarageScene);

}  // namespace ct
