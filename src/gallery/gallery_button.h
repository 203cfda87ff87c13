#pragma once
// The gallery button of a game screen: opens the gallery; its badge (a dot and a number) counts the
// shots kept since the gallery was last opened. The count is saved, so it survives restarts.
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"

namespace ct {

class MobileScreenshotBrowerButton : public Component {
public:
    Ref<Transform> dotFlag;            ///< the badge dot, shown by its scale
    Ref<Text> targetElementCountText;  ///< the badge number
    Ref<RectTransform> rootTransform;  ///< the save preview's flight target; its own rect by default

    static constexpr const char* kCountKey = "MobileScreenshotBrowerButton_ElementCount";

    /// The button that started last; none before any has started.
    static MobileScreenshotBrowerButton* Instance();
    static int GetElementCount();
    static void SetElementCount(int count);
    /// Sets the count (0 for a negative one), saves it and refreshes the badge, animated.
    static void FreshElementCount(int count);
    static void AddElementCount(int count = 1);
    static void ClearElementCount() { FreshElementCount(0); }
    /// The count held in memory.
    static int elementCount();

    void ShowScreenshotBrowser();
    /// Opens the gallery at the page of the current count (read before the opening clears it).
    void ShowScreenshotBrowserWithIndex();

    static void Describe(Type<MobileScreenshotBrowerButton>& type);

private:
    void OnStart() override;
    void OnReset() override;
    void FreshBadge(bool withoutTween);
};

}  // namespace ct
