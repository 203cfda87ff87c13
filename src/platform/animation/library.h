#pragma once
// The rigs, clips and animator graphs of a run, read from their recipes once and shared. A recipe
// that fails to read is logged once, naming its file and place, and reads as none.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/codec.h"

namespace ct {

struct Rig;
class AnimationClip;
class AnimatorGraph;

/// The resource path of a rig or an animator graph in scene data; a path to no resource is an error
/// where it is read.
struct AnimationAsset {
    std::string path;
    AnimationAsset() = default;
    AnimationAsset(std::string p) : path(std::move(p)) {}  // NOLINT: text converts to its path
    AnimationAsset(const char* p) : path(p) {}             // NOLINT
    bool empty() const { return path.empty(); }
    bool operator==(const AnimationAsset&) const = default;
};

template <>
struct Codec<AnimationAsset> {
    static std::string Kind() { return "resource"; }
    static void Read(const Json& j, AnimationAsset& v, ReadContext& ctx);
    static Json Write(const AnimationAsset& v, WriteContext&) { return v.path; }
};

class AnimationLibrary {
public:
    /// The rig every clip and graph is checked against unless it names another.
    static constexpr const char* kDefaultRig = "Anim/Rigs/Human";

    std::shared_ptr<const Rig> LoadRig(std::string_view path);
    /// A clip by resource path; a bare name is a clip under "Anim/Clips/".
    std::shared_ptr<const AnimationClip> LoadClip(std::string_view path);
    std::shared_ptr<const AnimatorGraph> LoadGraph(std::string_view path);

    /// Where a clip named in a graph lives.
    static std::string ClipPath(std::string_view name);

    /// Reads a recipe afresh, with every error, for the asset check.
    std::vector<AssetError> Check(std::string_view path);

private:
    template <class T>
    std::shared_ptr<const T> Load(std::unordered_map<std::string, std::shared_ptr<const T>>& cache,
                                  std::string_view path);
    template <class T>
    std::shared_ptr<const T> Read(std::string_view path, ReadContext& ctx);

    std::unordered_map<std::string, std::shared_ptr<const Rig>> rigs_;
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> clips_;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorGraph>> graphs_;
};

}  // namespace ct
