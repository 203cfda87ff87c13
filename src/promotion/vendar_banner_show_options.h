/*
 * Holds a banner's position and size, by default a plain banner at the top, with the text names of
 * both enums.
 */
#pragma once
// Where and how big the promotion banner is shown.
#include "platform/scene/codec.h"

namespace ct {

enum class VendarBannerType { SmartBanner = 0, Banner = 1 };
enum class VendarBannerPosition { Top = 0, Botton = 1 };

template <>
struct EnumText<VendarBannerType> {
    // Names stand in the order of the enum values: index 1 is "Banner", whose value is 1.
    static constexpr const char* names[] = {"SmartBanner", "Banner"};
};
template <>
struct EnumText<VendarBannerPosition> {
    static constexpr const char* names[] = {"Top", "Botton"};
};

struct VendarBannerShowOptions {
    VendarBannerPosition Position = VendarBannerPosition::Top;
    VendarBannerType Size = VendarBannerType::Banner;

    static void Describe(Type<VendarBannerShowOptions>& type);
};

}  // namespace ct
