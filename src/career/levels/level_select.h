#pragma once
// The level selection: one button per level record, laid out in pages of a grid that the player
// drags, opening on the current level's page. `LevelListMaker` clones a template into such a paged
// grid (any paged list can use it), `LevelIcon` is one level button, `LevelSelect` fills the icons.
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"
#include "ui/widgets/page_select.h"

namespace ct {

class LevelListMaker : public Component {
public:
    Ref<GameObject> copyLevel;  ///< cloned once per item
    Ref<GameObject> pagebg;     ///< cloned once per page that holds items; may be empty
    int tileX = 5, tileY = 2;   ///< columns and rows per page
    float tileXDistance = 10, tileYDistance = 10;
    float pageDistance = 1280;  ///< anchored units between pages
    int makeNumber = 30;        ///< with autoMaker
    vec2 positionOffset{0};
    bool useYDir = false;  ///< pages follow each other along y
    bool autoMaker = false;
    bool freashPosition = false;  ///< lay out again every frame (an authoring aid)
    std::vector<Ref<GameObject>> list;

    std::vector<Ref<GameObject>> MakeList(int number);
    void FreashPosition();
    int GetPageCountPer() const { return tileX * tileY; }
    /// The 0-based page that holds level `nowlevel` (1-based).
    int GetLevelPage(int nowlevel) const { return (nowlevel - 1) / GetPageCountPer(); }

    static void Describe(Type<LevelListMaker>& type);

private:
    void OnCreate() override;
    void OnFrame() override;
};

class LevelIcon : public Component {
public:
    Ref<Text> levelText;
    Ref<Image> lockimage;
    std::vector<Ref<Image>> stars;
    Ref<Transform> star;  ///< the stars' container, scaled to 1 when unlocked
    SpritePtr lightStar, darkStar;
    int level = 0;  ///< 1-based
    int starCount = 0;
    bool islock = false;

    void SetLock();
    void SetUnLock();
    void OnClick();

    static void Describe(Type<LevelIcon>& type);
};

class LevelSelect : public Component {
public:
    Ref<LevelListMaker> maker;
    Ref<SelectType1> pageSelect;
    std::vector<Ref<LevelIcon>> levelItems;

    void Back();
    void SetToDebugState();

    static void Describe(Type<LevelSelect>& type);

private:
    void OnStart() override;
};

}  // namespace ct
