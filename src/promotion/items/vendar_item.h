#pragma once
// The self-refreshing promotion items: a banner, an interstitial, a full-screen interstitial, items
// with their own set of media types, and the clip item. Each shows one ready game at a time in its
// cards, polls while none is ready, and moves on to another game at a fixed interval (unscaled time).
// The promotion manager makes each item once from the template named after its type and then only
// shows and hides it.
#include <memory>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/scene/game_object.h"
#include "promotion/cache/vendar_resource_loader.h"
#include "promotion/items/vendar_detail_fill_item.h"
#include "promotion/vendar_banner_show_options.h"

namespace ct {

class VendarItem : public Component {
public:
    bool waitToShow = true;               ///< no game is shown; the item polls for one
    Ref<GameObject> itemRoot;             ///< the visible part, active exactly while a game is shown
    float updateBanenrTimeInterval = 60;  ///< seconds a game stays; 0 or less: for ever
    float updateBanenrTimeLeft = 0;
    Ref<VendarDetailFillItem> detailItem;                        ///< the main card
    std::vector<Ref<VendarDetailFillItem>> additionDetailItems;  ///< further cards of the same game

    virtual bool IsVendarInfoReady() { return false; }
    /// The game to show next, another than `cullItem` when one is ready.
    virtual GamePtr GetVendarInfo(const GamePtr& /*cullItem*/) { return nullptr; }

    void CheckInfoState();
    void DisplayInfo(const GamePtr& info);
    static void DisplayInfo(VendarDetailFillItem* card, const GamePtr& info);

    /// The item of `slot`, made from the template `templateName` when missing, kept across scene
    /// loads and activated. None when the template cannot be built.
    static VendarItem* CheckAndCreate(Ref<GameObject>& slot, const char* templateName);
    /// CheckAndCreate, then the readiness step.
    static VendarItem* Display(Ref<GameObject>& slot, const char* templateName);
    static void Hide(const Ref<GameObject>& slot);

    static void Describe(Type<VendarItem>& type);

private:
    void OnFrame() override;
};

class VendarInterstital : public VendarItem {
public:
    bool IsVendarInfoReady() override;
    GamePtr GetVendarInfo(const GamePtr& cullItem) override;
    static void Describe(Type<VendarInterstital>&) {}
};

class VendarFullScreenInterstital : public VendarInterstital {
public:
    bool IsVendarInfoReady() override;
    GamePtr GetVendarInfo(const GamePtr& cullItem) override;
    static void Describe(Type<VendarFullScreenInterstital>&) {}
};

class VendarVideo : public VendarItem {
public:
    bool IsVendarInfoReady() override;
    GamePtr GetVendarInfo(const GamePtr& cullItem) override;
    static void Describe(Type<VendarVideo>&) {}
};

/// An item that wants its own set of media types.
class VendarItem_UnSpecialItem : public VendarItem {
public:
    std::vector<VendarResourceType> resourceTypes;
    std::shared_ptr<VendarResourceReadyInfo> targetGroup;

    bool IsVendarInfoReady() override;
    GamePtr GetVendarInfo(const GamePtr& cullItem) override;
    static void Describe(Type<VendarItem_UnSpecialItem>& type);
};

class VendarBanner : public VendarItem {
public:
    /// The banner's size for one banner type: a share of the canvas width and a height in canvas units.
    struct VendarBannerSizePreset {
        VendarBannerType type = VendarBannerType::Banner;
        float lengthRation = 0.6f;
        float heightPreset = 100;
        vec2 GetBannerSize(float canvasWidth) const {
            return {lengthRation * static_cast<float>(static_cast<int>(canvasWidth)), heightPreset};
        }
        static void Describe(Type<VendarBannerSizePreset>& type);
    };

    Ref<CanvasScaler> _canvasScaler;  ///< none: the nearest one among the parents, looked up once
    VendarBannerType nowType = VendarBannerType::Banner;
    VendarBannerPosition nowPosition = VendarBannerPosition::Top;
    std::vector<VendarBannerSizePreset> bannerSizeLandscapePreset;
    std::vector<VendarBannerSizePreset> bannerSizePortraitPreset;

    bool IsVendarInfoReady() override;
    GamePtr GetVendarInfo(const GamePtr& cullItem) override;

    CanvasScaler* canvasScaler();
    const std::vector<VendarBannerSizePreset>& bannerSizePreset() const;
    static const VendarBannerSizePreset* GetSizePreset(const std::vector<VendarBannerSizePreset>& list,
                                                       VendarBannerType type);
    /// Shows the banner of `slot` (made when missing) with that size and place.
    static VendarBanner* Load(Ref<GameObject>& slot, VendarBannerType type, VendarBannerPosition position);
    void SetToTargetLayout(VendarBannerType type, VendarBannerPosition position);
    void FreshLayout();

    static void Describe(Type<VendarBanner>& type);

private:
    bool lookedUpScaler_ = false;
};

}  // namespace ct
