#pragma once
// The network banner's position and size, carried from the screens through the ads hub to the
// ad-network wrapper.
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "promotion/vendar_banner_show_options.h"

namespace ct {

template <>
struct EnumText<BannerPosition> {
    // The network's numbers: top 1, bottom 2.
    static constexpr const char* names[] = {"", "TOP", "BOTTOM"};
};

struct BannerShowOptions {
    BannerPosition Position = BannerPosition::Top;
    VendarBannerType Size = VendarBannerType::SmartBanner;

    BannerShowOptions() = default;
    BannerShowOptions(BannerPosition position, VendarBannerType size) : Position(position), Size(size) {}
    /// The network's smart size for SmartBanner, its standard size for anything else.
    BannerSize GetBannerSize() const {
        return Size == VendarBannerType::SmartBanner ? BannerSize::Smart : BannerSize::Standard;
    }

    static void Describe(Type<BannerShowOptions>& type);
};

}  // namespace ct
