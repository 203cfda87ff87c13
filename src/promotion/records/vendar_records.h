#pragma once
// The records of the promotion server protocol: what the client posts as JSON, what it reads from the
// replies, and the small operations the promotion system performs on them. Games and media are
// shared by reference between the lists that hold them.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ct {

using Json = nlohmann::ordered_json;

enum class VendarResourceType {
    Icon = 0,
    InterstitialHouseAd = 1,
    RectangleHouseAd = 2,
    FullScreenHouseAd = 3,
    ShortVideo = 4
};
enum class VendarPlatformType { Unknown = -1, Android = 0, IOS = 1, Android_TapTap = 2 };

const char* ResourceTypeName(VendarResourceType type);
const char* PlatformTypeName(VendarPlatformType type);
/// Whether an integer names a resource type.
bool IsResourceType(long long value);

// Request records -----------------------------------------------------------------------------------

struct VendarRequestBodyGameKey {
    std::string bundle;
    std::string platform;  ///< the platform's number in decimal

    VendarRequestBodyGameKey() = default;
    VendarRequestBodyGameKey(std::string bundle, int platform);
    void Write(Json& j) const;
};

struct VendarRequestBodyResourceType : VendarRequestBodyGameKey {
    std::vector<std::string> resource_type;

    VendarRequestBodyResourceType() = default;
    VendarRequestBodyResourceType(std::string bundle, int platform,
                                  const std::vector<VendarResourceType>& types);
    void Write(Json& j) const;
    /// Clears `list` and fills it with the types' numbers in decimal.
    static void SetResourceTypesJson(std::vector<std::string>& list,
                                     const std::vector<VendarResourceType>& types);
};

struct VendarRequestBodyResourceTypeAndPage : VendarRequestBodyResourceType {
    std::string page;

    VendarRequestBodyResourceTypeAndPage(std::string bundle, int platform, int page,
                                         const std::vector<VendarResourceType>& types);
    void Write(Json& j) const;
};

struct VendarRequestBodyGameResource {
    std::string game_id;
    std::vector<std::string> resource_type;

    VendarRequestBodyGameResource(std::string gameId, const std::vector<VendarResourceType>& types);
    VendarRequestBodyGameResource(std::string gameId, std::vector<std::string> types);
    void Write(Json& j) const;
};

struct VendarRequestBodyGameResourceList {
    std::vector<VendarRequestBodyGameResource> game_ids;

    explicit VendarRequestBodyGameResourceList(std::vector<VendarRequestBodyGameResource> games)
        : game_ids(std::move(games)) {}
    void Write(Json& j) const;
};

/// A sample record; nothing sends it.
struct VendarRequestBodyExample {
    std::string id1, id2;
    VendarRequestBodyExample(std::string bundle, int platform)
        : id1(std::move(bundle)), id2(std::to_string(platform)) {}
    void Write(Json& j) const;
};

// Event records --------------------------------------------------------------------------------------

struct VendarEventBodyClientDevice : VendarRequestBodyGameKey {
    std::string device_id;

    VendarEventBodyClientDevice(std::string deviceId, std::string bundle, int platform);
    void Write(Json& j) const;
};

/// One show or click of a game card: the game and the media the card showed.
struct VendarEventBodyVendarIDs {
    std::string game_id;
    /// The card's own list of shown media (shared with the card, not copied).
    std::shared_ptr<std::vector<std::string>> resource_ids = std::make_shared<std::vector<std::string>>();

    VendarEventBodyVendarIDs() = default;
    VendarEventBodyVendarIDs(std::string gameId, std::shared_ptr<std::vector<std::string>> resourceIds)
        : game_id(std::move(gameId)), resource_ids(std::move(resourceIds)) {}
    void Write(Json& j) const;
};

struct VendarEventBodyDeviceAndVendarIds {
    std::string device_id;
    std::vector<VendarEventBodyVendarIDs> info;

    VendarEventBodyDeviceAndVendarIds(std::string deviceId, std::vector<VendarEventBodyVendarIDs> ids)
        : device_id(std::move(deviceId)), info(std::move(ids)) {}
    void Write(Json& j) const;
};

// Response records -----------------------------------------------------------------------------------

/// Reading a reply member of the wrong JSON kind throws std::runtime_error naming the member; absent
/// and null members keep their defaults.
struct VendarResponseBodyMessage {
    static constexpr const char* kTypeName = "VendarSystem.VendarResponseBodyMessage";
    std::string code;
    std::string msg;

    virtual ~VendarResponseBodyMessage() = default;
    std::string ResponeState() const { return "{" + code + "," + msg + "}"; }
    virtual std::string ToString() const { return ResponeState(); }
    virtual void CheckAndFixNullError() {}
    virtual void Read(const Json& j);
};

struct VendarResponseBodyVendarFlag : VendarResponseBodyMessage {
    static constexpr const char* kTypeName = "VendarSystem.VendarResponseBodyVendarFlag";
    bool enable_promote_other = false;
    std::string account_url;
    std::string game_url;
    void Read(const Json& j) override;
};

struct VendarResponseBodyResourceInfo {
    std::string resource_id;
    VendarResourceType resource_type = VendarResourceType::Icon;
    std::string name;
    std::string size;
    std::string md5;
    std::string url;

    std::string ToString() const;
    std::string Info() const;
    /// Type number + "_" + id + the extension of `name`, with every path separator turned into "_".
    std::string GetCacheFileName() const;
    void Read(const Json& j);
};
using ResourcePtr = std::shared_ptr<VendarResponseBodyResourceInfo>;

struct VendarResponseBodyGameInfo {
    std::string name;
    std::string game_id;
    std::string price;
    std::string url;
    bool interstitial = false;
    std::string install;
    double rating_value = 0;
    std::string rating_count;

    virtual ~VendarResponseBodyGameInfo() = default;
    virtual std::string ToString() const;
    std::string GetRatingValueShowString() const;
    std::string GetRatingCountShowString() const;
    std::string GetInstallCountShowString() const;
    bool IsFreeDownload() const { return price.empty(); }
    virtual void Read(const Json& j);
};

struct VendarResponseBodyGameInfoAndResource : VendarResponseBodyGameInfo {
    std::vector<ResourcePtr> resources;

    std::string ToString() const override;
    /// The first medium of that type, or none; says so on the log.
    ResourcePtr GetResource(VendarResourceType type, bool log = true) const;
    void Read(const Json& j) override;
    /// Mends the games of a reply's list: "&amp;" in names.
    static void CheckAndFixNullError(
        std::vector<std::shared_ptr<VendarResponseBodyGameInfoAndResource>>& list);
};
using GamePtr = std::shared_ptr<VendarResponseBodyGameInfoAndResource>;
using GameList = std::vector<GamePtr>;

struct VendarResponseBodyOnVendarGames : VendarResponseBodyMessage {
    static constexpr const char* kTypeName = "VendarSystem.VendarResponseBodyOnVendarGames";
    GameList inner_games;
    GameList ext_games;
    void CheckAndFixNullError() override;
    void Read(const Json& j) override;
};

struct VendarResponseBodyUnVendarGames : VendarResponseBodyMessage {
    static constexpr const char* kTypeName = "VendarSystem.VendarResponseBodyUnVendarGames";
    GameList games;
    void CheckAndFixNullError() override;
    void Read(const Json& j) override;
};

struct VendarResponseBodyAdditionVendarGames : VendarResponseBodyMessage {
    static constexpr const char* kTypeName = "VendarSystem.VendarResponseBodyAdditionVendarGames";
    GameList results;
    void CheckAndFixNullError() override;
    void Read(const Json& j) override;
};

}  // namespace ct
