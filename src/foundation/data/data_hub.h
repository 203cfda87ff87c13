#pragma once
// The data hub: the one access point to game data for every screen and level. It is created on
// first use, kept across scene loads, loads the data file when it is created and keeps the player's
// record; every other record it hands out is a fresh lookup.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data/qdx_records.h"
#include "platform/scene/game_object.h"

namespace ct {

class Main : public Component {
public:
    int nowLevel = 1;  ///< set in scene data; read by nothing
    int nowCoins = 0;  ///< set in scene data; read by nothing
    int showTip = 0;   ///< set in scene data; read by nothing

    /// The live instance. When there is none, a new object "Main" that survives scene loads is made
    /// for it; scenes are not searched for one.
    static Main& Sington();

    /// The player's record, kept while it names an item; while the item is missing, a new
    /// empty-key record on every call.
    std::shared_ptr<QDXUserDataData> GetUserData();
    /// A fresh record of item "level" + n; the empty-key record when there is no such level.
    std::shared_ptr<QDXLevelDataData> GetNowLevelData(int levelIndex) const;
    /// The item keys of a schema in file order: the store's own list; null for an unknown schema or
    /// while nothing is loaded.
    const std::vector<std::string>* GetKeysBySchema(std::string_view schemaName) const;
    /// The parsed item table, for lookups with DictionaryExtensions::TryGetCustom; null when the data
    /// file could not be loaded.
    const Json* GetGameDate() const;

    static void Describe(Type<Main>& type);

private:
    void OnCreate() override;

    std::shared_ptr<QDXUserDataData> userData_;
};

}  // namespace ct
