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

/// For the checks that read what scene data names: calls `visit(doc, file, resource)` for every scene
/// of the build ("scenes/NAME.json", resource empty) and every JSON resource ("resources/PATH.json",
/// resource PATH). One that cannot be read is skipped: the general check reports it.
void ForEachJsonAsset(
    Assets& assets,
    const std::function<void(const Json& doc, const std::string& file, const std::string& resource)>& visit);

}  // namespace ct
