/*
 * Builds the level buttons and starts a level when one is tapped. LevelSelect::OnStart counts the
 * level records, sets up the pager, and has LevelListMaker clone and place that many buttons. It
 * then pairs button i with record i and gives the icon its level, stars and lock state, so the
 * order of the record keys decides the level numbers. A tap on an unlocked icon stores its level
 * in the user data as the current one and loads the game scene.
 */
#include "career/levels/level_select.h"

#include <cmath>
#include <string>

#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_manager.h"
#include "foundation/scene/loading.h"
#include "foundation/scene/scene_fades.h"
#include "platform/audio/audio_manager.h"
#include "platform/canvas/rect_transform.h"
#include "platform/core/log.h"
#include "platform/scene/prefab.h"

namespace ct {

namespace {
constexpr int kMostItems = 1'000'000;

GameObject& Clone(GameObject& templ, std::string name) {
    Transform* parent = templ.transform().parent();
    GameObject& copy = Instantiate(templ, parent);
    copy.transform().SetLocalScale(templ.transform().localScale());
    copy.SetName(std::move(name));
    return copy;
}

void SetAnchored(GameObject& go, vec2 p) {
    if (auto* rt = go.GetComponent<RectTransform>())
        rt->SetAnchoredPosition(p);
    else
        go.transform().SetLocalPosition({p.x, p.y, 0});
}
}  // namespace

void LevelListMaker::OnCreate() {
    // MakeList uses up its templates, so a maker that LevelSelect fills needs autoMaker off.
    if (autoMaker) MakeList(makeNumber);
}

void LevelListMaker::OnFrame() {
    if (!list.empty() && freashPosition) FreashPosition();
}

std::vector<Ref<GameObject>> LevelListMaker::MakeList(int number) {
    list.clear();
    GameObject* item = copyLevel.get();
    if (!item) return list;
    // At least 1, as a tile count of zero in the scene data would otherwise divide by zero.
    const int perPage = std::max(GetPageCountPer(), 1);
    int pages = 0;
    for (int k = 0;; ++k) {
        list.emplace_back(Clone(*item, item->name() + "_" + std::to_string(k)));
        // Tested after cloning, so even a number of 0 gives one item.
        if (k + 1 >= number) break;
        if (k + 1 >= kMostItems) return list;
        // With 10 items per page and 30 items, this holds after items 1, 10 and 20, which puts
        // backgrounds at 0, 1280 and 2560 with the default distance.
        if (GameObject* bg = pagebg.get(); bg && (k + 1) / perPage == pages) {
            GameObject& page = Clone(*bg, bg->name() + "_" + std::to_string(pages));
            const float d = pageDistance * static_cast<float>(pages);
            SetAnchored(page, useYDir ? vec2(0, d) : vec2(d, 0));
            // First among the siblings, so that the canvas draws the background beneath the
            // buttons.
            page.transform().SetAsFirstSibling();
            ++pages;
        }
    }
    FreashPosition();
    // The templates were never placed in the grid and would otherwise remain as extra entries.
    Object::Destroy(item);
    if (GameObject* bg = pagebg.get()) Object::Destroy(bg);
    return list;
}

void LevelListMaker::FreashPosition() {
    const int n = static_cast<int>(list.size());
    for (int idx = 0; idx < n; ++idx) {
        const int perPage = std::max(GetPageCountPer(), 1);
        // Item 17 in the default 5 by 2 grid is on page 1, row 1, column 2, from 17 / 10, 7 / 5
        // and 17 % 5. With the default distances and pages along x it stands at (1300, 10) before
        // the offset.
        const int b = idx / perPage, i = (idx % perPage) / std::max(tileX, 1), j = idx % std::max(tileX, 1);
        const float page = pageDistance * static_cast<float>(b);
        const vec2 p = useYDir ? vec2(tileXDistance * j, page + tileYDistance * i)
                               : vec2(page + tileXDistance * j, tileYDistance * i);
        if (GameObject* go = list[idx].get()) SetAnchored(*go, p + positionOffset);
    }
}

void LevelListMaker::Describe(Type<LevelListMaker>& type) {
    type.Field("copyLevel", &LevelListMaker::copyLevel)
        .Field("pagebg", &LevelListMaker::pagebg)
        .Field("tileX", &LevelListMaker::tileX)
        .Field("tileY", &LevelListMaker::tileY)
        .Field("tileXDistance", &LevelListMaker::tileXDistance)
        .Field("tileYDistance", &LevelListMaker::tileYDistance)
        .Field("pageDistance", &LevelListMaker::pageDistance)
        .Field("makeNumber", &LevelListMaker::makeNumber)
        .Field("positionOffset", &LevelListMaker::positionOffset)
        .Field("useYDir", &LevelListMaker::useYDir)
        .Field("autoMaker", &LevelListMaker::autoMaker)
        .Field("freashPosition", &LevelListMaker::freashPosition)
        .Method("MakeList", &LevelListMaker::MakeList)
        .Method("FreashPosition", &LevelListMaker::FreashPosition)
        .Method("GetPageCountPer", &LevelListMaker::GetPageCountPer)
        .Method("GetLevelPage", &LevelListMaker::GetLevelPage);
}

void LevelIcon::SetLock() {
    islock = true;
    if (Image* l = lockimage.get()) l->SetEnabled(true);
    if (Text* t = levelText.get()) t->SetEnabled(false);
}

// Reads level and starCount, so both have to be set before the call.
void LevelIcon::SetUnLock() {
    islock = false;
    if (Image* l = lockimage.get()) l->SetEnabled(false);
    if (Transform* s = star.get()) s->SetLocalScale(vec3(1));
    if (Text* t = levelText.get()) {
        t->SetEnabled(true);
        t->text = std::to_string(level);
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        Image* s = stars[i].get();
        if (!s) continue;
        // With starCount 2 and three images, the first two are lit and the third is dark, or
        // hidden when there is no dark sprite.
        if (static_cast<int>(i) < starCount) {
            s->sprite = lightStar;
            s->SetEnabled(true);
        } else if (darkStar) {
            s->sprite = darkStar;
            s->SetEnabled(true);
        } else {
            s->SetEnabled(false);
        }
    }
}

void LevelIcon::OnClick() {
    AudioManager::PlaySound("Menu_Click01");
    if (islock) return;
    // Stored before the scene loads, because LevelKindSwitch reads it when the level scene's
    // objects are created.
    Main::Sington().GetUserData()->nowlevel = level;
    // Without a level scene the fade would end on a loading screen with nowhere to go: stay here.
    if (!SceneManager::Exists("Game")) {
        Log::Error("LevelIcon: there is no scene \"Game\" to play level " + std::to_string(level));
        return;
    }
    Loading::LoadScene("Game", "Loading");
}

void LevelIcon::Describe(Type<LevelIcon>& type) {
    type.Field("levelText", &LevelIcon::levelText)
        .Field("lockimage", &LevelIcon::lockimage)
        .Field("stars", &LevelIcon::stars)
        .Field("star", &LevelIcon::star)
        .Field("lightStar", &LevelIcon::lightStar)
        .Field("darkStar", &LevelIcon::darkStar)
        .Field("level", &LevelIcon::level)
        .Field("starCount", &LevelIcon::starCount)
        .Field("islock", &LevelIcon::islock)
        .Method("SetLock", &LevelIcon::SetLock)
        .Method("SetUnLock", &LevelIcon::SetUnLock)
        .Method("OnClick", &LevelIcon::OnClick);
}

void LevelSelect::OnStart() {
    Main& hub = Main::Sington();
    const std::vector<std::string>* keys = hub.GetKeysBySchema("LevelData");
    LevelListMaker* m = maker.get();
    if (!keys || keys->empty() || !m) return;
    const int count = static_cast<int>(keys->size());
    if (SelectType1* pager = pageSelect.get()) {
        // Rounded up so that a part-filled page counts: 23 levels at 10 per page make 3 pages.
        pager->maxPage = static_cast<int>(std::ceil(static_cast<double>(count) / m->GetPageCountPer()));
        // Pages count from 0: at 10 per page, level 11 gives (11 - 1) / 10 = 1, the second page.
        pager->nowPage = m->GetLevelPage(hub.GetUserData()->nowlevel.get());
    }
    for (auto& made : m->MakeList(count))
        if (GameObject* go = made.get())
            if (auto* icon = go->GetComponent<LevelIcon>()) levelItems.emplace_back(*icon);
    // Stops at the shorter of the two lists, since a clone without a LevelIcon adds no entry.
    for (size_t i = 0; i < levelItems.size() && i < keys->size(); ++i) {
        LevelIcon* icon = levelItems[i].get();
        std::shared_ptr<QDXLevelDataData> record;
        DictionaryExtensions::TryGetCustom(hub.GetGameDate(), (*keys)[i], record);
        if (!record) record = std::make_shared<QDXLevelDataData>();
        icon->level = static_cast<int>(i) + 1;
        icon->starCount = record->nowStars.get();
        if (record->isunlcok.get())
            icon->SetUnLock();
        else
            icon->SetLock();
    }
}

void LevelSelect::Back() { ChangeScene::StartChange("Main", 2); }

// Changes the icons on screen and not the records, so the locks are back when OnStart next fills a
// list.
void LevelSelect::SetToDebugState() {
    for (auto& icon : levelItems)
        if (LevelIcon* i = icon.get()) i->SetUnLock();
}

void LevelSelect::Describe(Type<LevelSelect>& type) {
    type.Field("maker", &LevelSelect::maker)
        .Field("pageSelect", &LevelSelect::pageSelect)
        .Method("Back", &LevelSelect::Back)
        .Method("SetToDebugState", &LevelSelect::SetToDebugState);
}

CT_COMPONENT(LevelListMaker);
CT_COMPONENT(LevelIcon);
CT_COMPONENT(LevelSelect);

}  // namespace ct
