#pragma once
// The base of every widget that buys a product, plays a rewarded video or reacts to a change of the
// monetisation state. The ads hub keeps references to such widgets and calls them back here.
#include "platform/scene/game_object.h"

namespace ct {

class SDKComponent : public Component {
public:
    /// Shows again what may have changed after a purchase or a change of the ad switches.
    virtual void FreashData() {}
    /// A social post succeeded (nothing posts yet).
    virtual void TwPostSucceeded() {}
    virtual void FBPostSucceeded() {}
    /// The product this widget asked for was bought or granted.
    virtual void BuySucceeded() {}
    /// The rewarded video this widget asked for was watched to the end.
    virtual void OnRewardAdCompleted() {}

    static void Describe(Type<SDKComponent>& type) {
        type.Method("FreashData", &SDKComponent::FreashData)
            .Method("TwPostSucceeded", &SDKComponent::TwPostSucceeded)
            .Method("FBPostSucceeded", &SDKComponent::FBPostSucceeded)
            .Method("BuySucceeded", &SDKComponent::BuySucceeded)
            .Method("OnRewardAdCompleted", &SDKComponent::OnRewardAdCompleted);
    }
};

}  // namespace ct
