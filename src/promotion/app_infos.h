#pragma once
// This game's store page with its rate-me switch, and the maker's publisher page and social links:
// records set on the ads hub's template.
#include <string>

#include "platform/scene/codec.h"

namespace ct {

struct AppInfos {
    std::string appMarkDetailUrl;  ///< empty: the store page made from the application identifier
    std::string ratemePrefsKey = "ratemeDisabled";

    /// The saved rate-me switch (an integer, 1 for disabled; absent or any other value: enabled).
    bool IsRatemeDisabled() const;
    void SetRatemeDisabled(bool disabled);
    void ResetRateme() { SetRatemeDisabled(false); }
    /// Disables rate-me and opens this game's store page.
    void ShowGameRatePage();
    std::string GetGameMarketUrl() const;
    static std::string GetBundleIdentifier();
    static std::string GetCurrentSceneName();

    static void Describe(Type<AppInfos>& type);
};

struct PublisherInfos {
    std::string publisherMarkDetailUrl;
    std::string AndroidPublisherID;
    std::string AndroidPublisherName;
    std::string facebookWebsiteLink;
    std::string twitterWebsiteLink;

    /// The publisher page's address (the configured one, else one made from the publisher's id or name).
    std::string PublisherPageUrl() const;
    void GoToPublisherPage() const;
    void OpenFacebookWebsite() const;
    void OpenTwitterWebsite() const;

    static void Describe(Type<PublisherInfos>& type);
};

}  // namespace ct
