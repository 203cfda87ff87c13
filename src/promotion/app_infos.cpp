/*
 * Works out the addresses of the game's store page and the publisher's page, and hands them to
 * `PromotionServices` to open. A configured address wins over one built from identifiers. The
 * rate-me switch lives in `Prefs` under a configurable key, so it is read from there on each
 * query.
 */
#include "promotion/app_infos.h"

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/type.h"
#include "platform/storage/prefs.h"
#include "promotion/promotion_services.h"

namespace ct {

namespace {
/// The web store's host for publisher pages: a deployment setting, like the other hosts.
std::string WebStoreHost() {
    // An unset variable gives null, which must not reach the string; unset and empty both come
    // back as an empty host.
    const char* host = std::getenv("CROSSTOWN_WEB_STORE_HOST");
    return host && *host ? host : "";
}
}  // namespace

bool AppInfos::IsRatemeDisabled() const { return Prefs::GetInt(ratemePrefsKey, 0) == 1; }

void AppInfos::SetRatemeDisabled(bool disabled) { Prefs::SetInt(ratemePrefsKey, disabled ? 1 : 0); }

void AppInfos::ShowGameRatePage() {
    // Set before the page opens and without knowing whether a rating follows: asking for the page
    // is enough to disable rate-me.
    SetRatemeDisabled(true);
    PromotionServices::Current().OpenMarketPage(GetGameMarketUrl());
}

std::string AppInfos::GetGameMarketUrl() const {
    std::string url =
        appMarkDetailUrl.empty() ? "market://details?id=" + GetBundleIdentifier() : appMarkDetailUrl;
    Log::Info("app Page:" + url);
    return url;
}

std::string AppInfos::GetBundleIdentifier() { return PromotionServices::Current().ApplicationId(); }

std::string AppInfos::GetCurrentSceneName() { return SceneManager::GetActiveScene().name(); }

void AppInfos::Describe(Type<AppInfos>& type) {
    type.Field("appMarkDetailUrl", &AppInfos::appMarkDetailUrl)
        .Field("ratemePrefsKey", &AppInfos::ratemePrefsKey);
}

std::string PublisherInfos::PublisherPageUrl() const {
    // Three choices in order: the configured address, the web page by publisher id, the search by
    // name. With id `123` but no host, the id goes unused and the name is searched for.
    if (!publisherMarkDetailUrl.empty()) return publisherMarkDetailUrl;
    // Without a web store host the store's own search by publisher name stands in.
    if (AndroidPublisherID.empty() || WebStoreHost().empty())
        return "market://search?q=pub:" + AndroidPublisherName;
    // The scheme and path are added here, so the setting must be a bare host name.
    return "https://" + WebStoreHost() + "/store/apps/dev?id=" + AndroidPublisherID;
}

void PublisherInfos::GoToPublisherPage() const {
    std::string url = PublisherPageUrl();
    Log::Info("Publisher Page:" + url);
    PromotionServices::Current().OpenMarketPage(url);
}

void PublisherInfos::OpenFacebookWebsite() const {
    // Goes through `OpenAddress`, not the store-page call, with the link exactly as configured.
    PromotionServices::Current().OpenAddress(facebookWebsiteLink);
}

void PublisherInfos::OpenTwitterWebsite() const {
    PromotionServices::Current().OpenAddress(twitterWebsiteLink);
}

void PublisherInfos::Describe(Type<PublisherInfos>& type) {
    type.Field("publisherMarkDetailUrl", &PublisherInfos::publisherMarkDetailUrl)
        .Field("AndroidPublisherID", &PublisherInfos::AndroidPublisherID)
        .Field("AndroidPublisherName", &PublisherInfos::AndroidPublisherName)
        .Field("facebookWebsiteLink", &PublisherInfos::facebookWebsiteLink)
        .Field("twitterWebsiteLink", &PublisherInfos::twitterWebsiteLink);
}

}  // namespace ct
