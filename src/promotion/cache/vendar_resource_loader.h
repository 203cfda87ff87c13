#pragma once
// The download state of one promotion medium, and the lists that hold such states. Loaders are told
// apart by the medium's id, never by address.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/graphic.h"
#include "promotion/records/vendar_records.h"

namespace ct {

enum class VendarResourceInfoLoaderState {
    None = 0,
    InRequesting = 1,
    Success = 2,
    Failed = 3,
    DelayInRequesting = 4
};
const char* LoaderStateName(VendarResourceInfoLoaderState state);

class VendarResourceInfoLoader {
public:
    using State = VendarResourceInfoLoaderState;

    State state = State::None;
    ResourcePtr resourceInfo;
    std::shared_ptr<const std::vector<uint8_t>> data;  ///< the verified bytes, or none
    SpritePtr _sprite;
    std::string _filePath;

    VendarResourceInfoLoader() = default;
    explicit VendarResourceInfoLoader(ResourcePtr info) : resourceInfo(std::move(info)) {}

    bool InRequesting() const { return state == State::InRequesting || state == State::DelayInRequesting; }
    /// The medium as a picture, decoded once; none when it is no picture (the loader then fails).
    SpritePtr GetSprite();
    /// The cached file's full path; empty while there is none.
    std::string GetFilePath();
    std::string GetCachesDirFilePath() const;
    /// Verifies a download by its digest, keeps it and caches it; none or a mismatch fails the loader.
    void SetData(std::optional<std::vector<uint8_t>> bytes);
    void ResetInfo(ResourcePtr info);
    std::string ToString() const;

    static bool CheckMd5(const std::vector<uint8_t>& bytes, const std::string& md5);

    using Ptr = std::shared_ptr<VendarResourceInfoLoader>;
    using List = std::vector<Ptr>;
    static int IndexOf(const List& list, const ResourcePtr& info);
    static int IndexOf(const List& list, const Ptr& loader);
    static bool Contains(const List& list, const Ptr& loader) { return IndexOf(list, loader) >= 0; }
    static void AddWithCheck(List& list, const Ptr& loader);
    static bool RemoveWithCheck(List& list, const Ptr& loader);
};
using LoaderPtr = VendarResourceInfoLoader::Ptr;
using LoaderList = VendarResourceInfoLoader::List;

struct VendarResourceInfoLoaderArray {
    VendarResourceType resourceType = VendarResourceType::Icon;
    LoaderList loaders;

    /// The loaders of a type, adding an empty array for it when there is none.
    static LoaderList& GetLoaders(std::vector<VendarResourceInfoLoaderArray>& items, VendarResourceType type);
};

/// The games ready for an item that wants its own set of media types.
struct VendarResourceReadyInfo {
    std::vector<VendarResourceType> resourceTypes;
    GameList resourceReadyGames;
};

}  // namespace ct
