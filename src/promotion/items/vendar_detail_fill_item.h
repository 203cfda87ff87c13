#pragma once
// The game card: writes one promoted game into its labels, rating bar and pictures, hands its clip's
// cached file to a video player, shows the matching download button and platform marks, reports shows
// and clicks, and opens the game's store page. The promotion items, the game-card lists and the
// more-games window are made of such cards.
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"
#include "promotion/cache/vendar_resource_loader.h"
#include "promotion/records/vendar_records.h"

namespace ct {

class VendarDetailFillItem;

class VendarDetailFillItem : public Component {
public:
    /// The marks shown for one store platform.
    struct VendarPlatformTypeFlags {
        VendarPlatformType platformType = VendarPlatformType::Android;
        std::vector<Ref<GameObject>> platformFlags;
        static void Describe(Type<VendarPlatformTypeFlags>& type);
    };
    /// A medium of the game bound to a picture or a clip; the card sets the loader.
    struct DetailResourceInfo {
        VendarResourceType resourceType = VendarResourceType::Icon;
        LoaderPtr infoLoader;
        /// Whether the medium is downloaded; a failed download is asked for again after a while.
        bool CheckInfo();
    };
    struct ImageInfo : DetailResourceInfo {
        Ref<Image> image;
        bool CheckInfo();
        static void Describe(Type<ImageInfo>& type);
    };
    struct VideoInfo : DetailResourceInfo {
        std::string preVideo;                 ///< the path last announced
        std::string nowVideo;                 ///< the path found by the last check
        Event<std::string> stateChangeEvent;  ///< the cached clip's path, or empty
        bool hasInited = false;
        bool CheckInfo();
        static void Describe(Type<VideoInfo>& type);
    };

    Event<VendarDetailFillItem*> onClickEvent;
    std::vector<VendarPlatformTypeFlags> platformFlags;
    std::vector<Ref<GameObject>> randomShowItems;  ///< one of them, at random, is shown per fill
    std::vector<ImageInfo> imageInfos;
    std::vector<VideoInfo> videoInfos;
    Ref<Image> rating_value;  ///< filled to rating / 5
    Ref<Text> gameName;
    Ref<Text> rating_ValueText;
    Ref<Text> rating_Count;
    Ref<Text> install;
    Ref<Text> price;
    std::vector<Ref<GameObject>> payforDownLoadButtons;
    std::vector<Ref<GameObject>> fresFlags;
    std::vector<Ref<GameObject>> freeDownLoadButtons;
    /// Ids of the media bound now; the statistics share this list.
    std::shared_ptr<std::vector<std::string>> resource_ids = std::make_shared<std::vector<std::string>>();
    GamePtr gameInfo;

    RectTransform& rectTransform() const { return static_cast<RectTransform&>(transform()); }

    void FillInfo(const GamePtr& info);
    void ReFillInfo() { FillInfo(gameInfo); }
    void ClearInfo();
    void CheckInfos();
    void UpdateResourceIds();
    void SetDownLoadButtons(bool isFree);
    static void SetPlatformType(std::vector<VendarPlatformTypeFlags>& flags, VendarPlatformType platform);
    void SetRandomShowItems();
    static GameObject* GetRandomButton(const std::vector<Ref<GameObject>>& buttons);
    void InvokeClickEvent() { onClickEvent.Invoke(this); }
    void SendClickVendarEvent();
    void SendDisplayedVendarEvent() { SendDisplayedVendarEvent(false); }
    void SendDisplayedVendarEvent(bool checkSendCondition);
    void OpenVendarItem();

    // Null-safe switches used across the promotion screens: an object or behaviour is only switched
    // when present and in the other state.
    static void SetActive(GameObject* item, bool flag);
    static void SetActive(const Ref<GameObject>& item, bool flag) { SetActive(item.get(), flag); }
    static void SetActive(const std::vector<Ref<GameObject>>& items, bool flag);
    template <class T>
    static void SetActive(const Ref<T>& component, bool flag) {
        if (component) SetActive(&component->gameObject(), flag);
    }
    static void SetEnable(Component* behaviour, bool flag);
    static void SetEnable(const std::vector<Ref<Component>>& behaviours, bool flag);

    static void Describe(Type<VendarDetailFillItem>& type);

private:
    void OnFrame() override { CheckInfos(); }
};

}  // namespace ct
