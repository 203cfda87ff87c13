// Store addresses: ids taken out of them and rebuilt in the form a device or a desktop opens.
#include "promo_fixture.h"
#include "promotion/vendar_platform.h"

namespace ct {
namespace {

using P = VendarPlatformType;

TEST(PromoStoreAddress, AddressesAreRebuiltForTheDeviceOrTheBrowser) {
    TempFolder cache;
    NetGame game(cache.path, false);
    const std::string web = "https://play.store.example/store/apps/";
    struct Case {
        std::string url;
        P platform;
        bool browser;
        std::string expected;
    };
    const Case cases[] = {
        {web + "details?id=com.a.b", P::Android, false, "market://details?id=com.a.b"},
        {"market://details?id=com.a.b", P::Android, true, web + "details?id=com.a.b"},
        {"https://x.example/DETAILS?ID=com.a.b&hl=en", P::Android, false,
         "market://details?id=com.a.b&hl=en"},
        // The store app has no scheme for publisher ids: always the web form.
        {"market://dev?id=4242", P::Android, false, web + "dev?id=4242"},
        {"market://search?q=pub:Name", P::Android, false, "market://search?q=pub:Name"},
        {"market://search?q=pub:Name", P::Android, true, web + "developer?id=Name"},
        {"https://elsewhere.example/page", P::Android, false, "https://elsewhere.example/page"},
        {web + "details?id=com.a.b", P::Android_TapTap, false, web + "details?id=com.a.b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VendarPlatForm::CheckTargetUrl(c.url, c.platform, c.browser), c.expected) << c.url;
    EXPECT_EQ(VendarPlatForm::GetTargetId(web + "details?id=com.a.b", P::Android), "com.a.b");
    EXPECT_EQ(VendarPlatForm::GetTargetId("", P::Android), "");
}

}  // namespace
}  // namespace ct
