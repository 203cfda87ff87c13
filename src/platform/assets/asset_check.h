#pragma once
// The asset check: every scene, template and data asset is read as the game would read it, and every
// error is reported with its file and place, without a display.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

class Assets;

/// A check for one kind of asset, contributed by the part of the game that reads that kind.
struct AssetCheck {
    std::string name;
    std::function<void(Assets&, std::vector<AssetError>&)> run;
};

/// Registers a check; call from a static registrar or at start-up.
void RegisterAssetCheck(AssetCheck check);
/// Runs every check (scenes and templates always) inside the running Application.
std::vector<AssetError> CheckAllAssets();

}  // namespace ct
