#pragma once
// A popup that offers an item for coins or for a rewarded video. Code opens it with AddInfo; it
// answers by calling the named method on the asking object. One is open at most.
#include <string>

#include "monetisation/sdk_component.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"

namespace ct {

class WatchAdToUnlockItem : public SDKComponent {
public:
    /// The tip every rewarded-video widget shows when no video is ready.
    static constexpr const char* noAdsAvailable = "PLEASE CHECK YOUR INTERNET CONNECTION";

    Ref<Text> info, itembuyText;
    Ref<Transform> body;  ///< not read
    Ref<GameObject> messTarget;
    std::string buyFunction, watchadFunction;  ///< method names sent to `messTarget`
    Ref<Image> buttonimage;                    ///< the watch button's face
    SpritePtr noad, havead;                    ///< its picture without and with a ready video

    /// The open popup, or none.
    static WatchAdToUnlockItem* sington();
    /// Opens the popup under the object "FWindow", replacing the open one.
    static WatchAdToUnlockItem* AddInfo(GameObject* target, const std::string& info,
                                        const std::string& itemtext, const std::string& buyFunction,
                                        const std::string& watchadFunction);
    void OnBuy();
    void OnWatchAd();
    void Close();
    void OnRewardAdCompleted() override;

    static void Describe(Type<WatchAdToUnlockItem>& type);

private:
    void OnFrame() override;
};

}  // namespace ct
