/*
 * Takes one medium from downloaded bytes to a cached file and a decoded picture. SetData checks
 * the digest, saves the bytes through VendarCache and moves the state to Success or Failed.
 * GetSprite and GetFilePath build their results on demand, and only in the Success state. The list
 * helpers match loaders by resource id, so two objects for the same medium count as one.
 */
#include "promotion/cache/vendar_resource_loader.h"

#include "platform/net/digest.h"
#include "platform/render/image_io.h"
#include "promotion/cache/vendar_cache.h"
#include "promotion/server/vendar_debug.h"

namespace ct {

const char* LoaderStateName(VendarResourceInfoLoaderState state) {
    // Indexed by the enum's value, so the order must follow the enum: DelayInRequesting is 4 and
    // reads names[4].
    static const char* names[] = {"None", "InRequesting", "Success", "Failed", "DelayInRequesting"};
    return names[static_cast<int>(state)];
}

std::string VendarResourceInfoLoader::ToString() const {
    return "(" + (resourceInfo ? resourceInfo->resource_id : std::string("Null Resource Info")) + "," +
           LoaderStateName(state) + ")";
}

// The comparison is exact, so the letter case of the expected digest matters.
bool VendarResourceInfoLoader::CheckMd5(const std::vector<uint8_t>& bytes, const std::string& md5) {
    std::string current = Digest::Md5Hex(bytes);
    if (current == md5) return true;
    VendarDebug::LogError("FileMD5:" + md5 + ", current md5 " + current);
    return false;
}

void VendarResourceInfoLoader::SetData(std::optional<std::vector<uint8_t>> bytes) {
    bool ok = false;
    try {
        // Each test guards the next, and a medium without a stated digest fails here. An exception
        // leaves ok false and counts as a mismatch.
        ok = bytes && !bytes->empty() && resourceInfo && !resourceInfo->md5.empty() &&
             CheckMd5(*bytes, resourceInfo->md5);
    } catch (const std::exception& e) {
        VendarDebug::LogError(std::string("FileMD5 Error:") + e.what());
    }
    if (ok) {
        auto kept = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
        data = kept;
        // A failed save leaves _filePath empty but the state still becomes Success, since the
        // bytes in memory serve GetSprite; GetFilePath asks the cache again later.
        _filePath = VendarCache::SaveFileToCachesDir(resourceInfo->GetCacheFileName(), *kept, false);
        state = State::Success;
    } else {
        VendarDebug::LogError("Error Data File MD5" +
                              (resourceInfo ? resourceInfo->ToString() : std::string()));
        data.reset();
        state = State::Failed;
    }
}

void VendarResourceInfoLoader::ResetInfo(ResourcePtr info) {
    data.reset();
    _sprite.reset();
    resourceInfo = std::move(info);
    state = State::None;
    _filePath.clear();
}

SpritePtr VendarResourceInfoLoader::GetSprite() {
    if (!_sprite && state == State::Success) {
        if (!data || data->empty()) {
            VendarDebug::LogError("Data Load Error with empty");
            return nullptr;
        }
        std::string error;
        TexturePtr texture = ImageIo::Decode(*data, &error);
        if (!texture) {
            VendarDebug::LogError((resourceInfo ? resourceInfo->url : std::string()) + "except :" + error);
            data.reset();
            _sprite.reset();
            // Later calls now return null without decoding the same bytes again.
            state = State::Failed;
            return nullptr;
        }
        texture->name = resourceInfo ? resourceInfo->GetCacheFileName() : "promotion picture";
        _sprite = Sprites::FromTexture(std::move(texture));
    }
    return _sprite;
}

std::string VendarResourceInfoLoader::GetFilePath() {
    if (_filePath.empty() && state == State::Success) {
        if (!data || data->empty()) {
            VendarDebug::LogError("Data Load Error with empty");
            return _filePath;
        }
        // Can still be empty when the file is not in the cache; the next call then looks again.
        _filePath = GetCachesDirFilePath();
    }
    return _filePath;
}

std::string VendarResourceInfoLoader::GetCachesDirFilePath() const {
    return resourceInfo ? VendarCache::CheckCachesDirFileExitPath(resourceInfo->GetCacheFileName()) : "";
}

int VendarResourceInfoLoader::IndexOf(const List& list, const ResourcePtr& info) {
    if (!info) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->resourceInfo && list[i]->resourceInfo->resource_id == info->resource_id)
            return static_cast<int>(i);
    return -1;
}

int VendarResourceInfoLoader::IndexOf(const List& list, const Ptr& loader) {
    return loader ? IndexOf(list, loader->resourceInfo) : -1;
}

void VendarResourceInfoLoader::AddWithCheck(List& list, const Ptr& loader) {
    if (!Contains(list, loader)) list.push_back(loader);
}

// Matches by id, so the entry removed may be a different object for the same medium.
bool VendarResourceInfoLoader::RemoveWithCheck(List& list, const Ptr& loader) {
    int i = IndexOf(list, loader);
    if (i < 0) return false;
    list.erase(list.begin() + i);
    return true;
}

// The reference points into items; a later call that adds a type can move the elements and
// invalidate it.
LoaderList& VendarResourceInfoLoaderArray::GetLoaders(std::vector<VendarResourceInfoLoaderArray>& items,
                                                      VendarResourceType type) {
    for (auto& a : items)
        if (a.resourceType == type) return a.loaders;
    items.push_back({type, {}});
    return items.back().loaders;
}

}  // namespace ct
