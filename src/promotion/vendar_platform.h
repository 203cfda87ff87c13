#pragma once
// The promotion system's view of stores and the device: which store platform the game runs on, the
// ids in store addresses, addresses rebuilt in the form this device opens, and whether a promoted
// game is installed. The two store hosts are settings (CROSSTOWN_ANDROID_STORE_HOST,
// CROSSTOWN_IOS_STORE_HOST).
#include <string>
#include <vector>

#include "promotion/records/vendar_records.h"

namespace ct {

struct VendarPlatForm {
    struct VendarUrlKeys {
        VendarPlatformType platformType = VendarPlatformType::Unknown;
        std::string appUrlIdHeader;
        std::string publisherUrlIdHeader;
        std::string publisherBrowerUrlNameHeader;
        std::string publisherAppStoreUrlNameHeader;
        std::string appStoreUrlStart;
        std::string browerUrlStart;

        static const VendarUrlKeys* GetVendarUrlKeys(VendarPlatformType platformType);
        std::string GetTargetId(const std::string& url) const;
        bool GetTargetId(const std::string& url, bool& isApp, bool& isPublisherName, bool& isPublisherId,
                         std::string& resultId) const;
        static bool ContainHeaderAndTrim(const std::string& url, std::string& resultId, size_t& index,
                                         bool& flag, const std::string& idHeader);
        std::string CheckTargetUrl(const std::string& url) const;
        std::string CheckTargetUrl(const std::string& url, bool requireBrowerUrl) const;
        std::string ToString() const;
    };

    static VendarPlatformType GetTargetVendarPlatform();
    static bool OpenMarketPage(const std::string& url);
    static std::string OpenMarketPage(const std::string& url, VendarPlatformType platformType);
    static std::string CheckTargetUrl(const std::string& url, VendarPlatformType platformType);
    static std::string CheckTargetUrl(const std::string& url, VendarPlatformType platformType,
                                      bool requireBrowerUrl);
    static std::string GetTargetId(const std::string& url, VendarPlatformType platformType);
    static bool IsInstalled(const VendarResponseBodyGameInfo& gameInfo);
};

}  // namespace ct
