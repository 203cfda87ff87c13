#pragma once
// One upgrade row of the hero and gun pages: a fill bar, the stat's text, the next step's price and
// the coin-buy, video and "max" objects.
#include <functional>
#include <string>

#include "foundation/data/qdx_records.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"

namespace ct {

class WatchAdButtonWithTwoStates;

class UpGradeBar : public Component {
public:
    Ref<Image> bar;
    Ref<Text> needMoney;
    Ref<Text> infoText;
    Ref<GameObject> buyButton;
    Ref<WatchAdButtonWithTwoStates> watchAdButton;
    Ref<GameObject> maxButton;

    /// Shows level `nowLevel` of `list`: fill, header + value + trail, the next price or the max state.
    static void FreshUpGradeBar(const std::string& headerStr, UpGradeBar* item, int nowLevel,
                                const QDXList<QDXLevelUpdateData>& list, const std::string& trailStr);
    void FreshState(bool flag);
    void SetCanBuy() { FreshState(true); }
    void SetMax() { FreshState(false); }
    void SetBar(float value);
    void SetMoney(int money);
    void SetInfo(const std::string& info);
    void AddWatchAdEvent(std::function<void()> call);

    static void Describe(Type<UpGradeBar>& type);
};

}  // namespace ct
