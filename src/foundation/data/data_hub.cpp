/*
 * Creates the data hub on demand and answers its lookups from the item table that QDXDataManager
 * holds. The hub's OnCreate starts the load of that table, which the getters then read. The
 * player's record is the only one cached here.
 */
#include "foundation/data/data_hub.h"

#include "foundation/data/qdx_data_extensions.h"
#include "foundation/data/qdx_item_keys.h"
#include "platform/core/application.h"
#include "platform/scene/scene.h"

namespace ct {

namespace {
/// The hub of this run.
struct MainState {
    Ref<Main> instance;
};
}  // namespace

Main& Main::Sington() {
    auto& state = Application::Current().Get<MainState>();
    // Null on the first call of a run, and then the code below builds the hub and stores it for
    // later calls.
    if (Main* live = state.instance.get()) return *live;
    GameObject& go = GameObject::Create("Main");
    SceneManager::DontDestroyOnLoad(go);
    Main& hub = go.AddComponent<Main>();
    state.instance = &hub;
    return hub;
}

void Main::OnCreate() { QDXDataManager::Init("qdx_data", false); }

std::shared_ptr<QDXUserDataData> Main::GetUserData() {
    // The lookup's result is not tested: whatever it leaves in userData_ is returned, and a record
    // that still counts as empty is looked up again next time.
    if (QDXDataExtensions::IsNullOrEmpty(userData_))
        QDXDataExtensions::TryGetCustom(QDXItemKeys::kUserData, userData_);
    return userData_;
}

std::shared_ptr<QDXLevelDataData> Main::GetNowLevelData(int levelIndex) const {
    std::shared_ptr<QDXLevelDataData> level;
    DictionaryExtensions::TryGetCustom(GetGameDate(), QDXItemKeys::Level(levelIndex), level);
    return level;
}

const std::vector<std::string>* Main::GetKeysBySchema(std::string_view schemaName) const {
    return QDXDataManager::GetAllDataKeysBySchema(schemaName);
}

const Json* Main::GetGameDate() const { return QDXDataManager::DataDictionary(); }

void Main::Describe(Type<Main>& type) {
    type.Field("nowLevel", &Main::nowLevel)
        .Field("nowCoins", &Main::nowCoins)
        .Field("showTip", &Main::showTip);
}

CT_COMPONENT(Main);

}  // namespace ct
