#pragma once
// A list item's wait for game records, held by the promotion manager until it can be served. The
// asking list keeps the request too, to see whether it is still waiting.
#include <functional>
#include <memory>

#include "platform/scene/game_object.h"
#include "promotion/cache/vendar_resource_loader.h"

namespace ct {

struct GetGameInfoRequest {
    /// Receives a list of games; for the other games a last call with none marks the end.
    using Callback = std::function<void(const GameList* games)>;

    Ref<GameObject> item;  ///< the requester; a request whose item is gone is dropped
    Callback callback;
    int targetIndex = 0;
    VendarResourceInfoLoaderState state = VendarResourceInfoLoaderState::None;

    bool isDone() const { return state == VendarResourceInfoLoaderState::Success; }
    bool InRequesting() const {
        return state == VendarResourceInfoLoaderState::InRequesting ||
               state == VendarResourceInfoLoaderState::DelayInRequesting;
    }
    /// Serves one request; true when it was served and may be removed.
    using InvokRequestMethod = std::function<bool(GetGameInfoRequest&)>;
};

using GameInfoRequestPtr = std::shared_ptr<GetGameInfoRequest>;

}  // namespace ct
