// The promotion server's client: signing, the records on the wire, hostile replies and the requests
// against the development server over TLS.
#include <nlohmann/json.hpp>

#include "platform/net/digest.h"
#include "platform/scene/game_object.h"
#include "promo_fixture.h"
#include "promotion/server/server_connector.h"

namespace ct {
namespace {

using Json = nlohmann::ordered_json;

/// A component that runs the client's routines, and what their callbacks received.
struct PromoCaller : Component {
    // Texts of all fail calls, in the order they came.
    std::vector<std::string> fails;
    int successes = 0;
    // Held as the base of all replies. Each test casts it back to the type it asked for, so the
    // cast must match the latest request that succeeded.
    std::shared_ptr<VendarResponseBodyMessage> last;
    static void Describe(Type<PromoCaller>&) {}

    // The callback keeps a pointer to this component, which must therefore outlive the request.
    // The reply type has to derive from VendarResponseBodyMessage to fit the field it is stored
    // in.
    template <class R>
    ServerConnector::Success<R> OnSuccess() {
        return [this](std::shared_ptr<R> r) {
            ++successes;
            last = r;
        };
    }
    ServerConnector::Fail OnFail() {
        return [this](const std::string& t) { fails.push_back(t); };
    }
};
CT_COMPONENT(PromoCaller);

PromoCaller& MakeCaller() { return GameObject::Create("caller").AddComponent<PromoCaller>(); }

// The text to be signed is reduced to its sorted characters without blanks, so the signature
// depends on which characters occur and how often, not on their order.
TEST(PromoSigning, SortsCharactersAndDropsBlanks) {
    TempFolder cache;
    NetGame game(cache.path);
    ScopedEnv secret("CROSSTOWN_PROMO_SECRET_ID", kTestSecretId), key("CROSSTOWN_PROMO_APP_KEY", kTestAppKey);
    // "b a" is hashed as the two letters a and b.
    EXPECT_EQ(ServerConnector::GetSHA1("b a"), Digest::Sha1Hex("ab"));
    std::string body = R"({"bundle":"com.a.b","platform":"0"})";
    std::string sign = ServerConnector::GetSign(body, "1577836800");
    // Whether each pair of body and time gives the same signature as the one above. Changing a
    // single letter or the last digit of the time changes the set of characters and so the hash,
    // and a line break is hashed where a blank is dropped.
    struct Case {
        std::string body, timestamp;
        bool same;
    } cases[] = {
        {R"({ "bundle" : "com.a.b", "platform":"0" })", "1577836800", true},  // blanks moved
        {R"({"platform":"0","bundle":"com.a.b"})", "1577836800", true},       // characters permuted
        {R"({"bundle":"com.a.c","platform":"0"})", "1577836800", false},        {body, "1577836801", false},
        {"{\"bundle\":\"com.a.b\",\n\"platform\":\"0\"}", "1577836800", false},  // other white space counts
    };
    for (auto& c : cases) EXPECT_EQ(ServerConnector::GetSign(c.body, c.timestamp) == sign, c.same) << c.body;
    // The server checks with its own code.
    EXPECT_EQ(sign, promo::PromoServer::Sign(body, "1577836800", std::string(kTestSecretId) + kTestAppKey));
    // UTF-16 order: U+FF21 sorts before a character outside the basic plane (a surrogate pair).
    std::string wide = "\xF0\x9F\x9A\x8C\xEF\xBC\xA1";
    // Surrogate units lie below FF21, though the characters they encode have higher code points.
    // Sorting by code point would give another order here, so the client and the server must both
    // use the UTF-16 one to agree.
    EXPECT_EQ(ServerConnector::GetSign(wide, ""),
              promo::PromoServer::Sign(wide, "", std::string(kTestSecretId) + kTestAppKey));
    // The fraction is cut off, not rounded: .9 does not lead to the next second.
    EXPECT_EQ(ServerConnector::GetTimeStamp(1577836800.9), "1577836800");
}

// The exact text matters, including the order of the keys and the absence of blanks. Platform,
// types and page are numbers in the code but travel as text, for instance ShortVideo as "4".
TEST(PromoRecords, RequestsAreWrittenAsTheServerReadsThem) {
    using T = VendarResourceType;
    EXPECT_EQ(JsonCustom::ToJson(VendarRequestBodyGameKey("b", 0)), R"({"bundle":"b","platform":"0"})");
    // The page is given before the types in the constructor but is written after them.
    EXPECT_EQ(JsonCustom::ToJson(VendarRequestBodyResourceTypeAndPage("b", 0, 3, {T::Icon, T::ShortVideo})),
              R"({"bundle":"b","platform":"0","resource_type":["0","4"],"page":"3"})");
    std::vector<std::string> shared = {"0", "2"};
    EXPECT_EQ(
        JsonCustom::ToJson(VendarRequestBodyGameResourceList(
            {VendarRequestBodyGameResource("g1", shared), VendarRequestBodyGameResource("g2", shared)})),
        R"({"game_ids":[{"game_id":"g1","resource_type":["0","2"]},{"game_id":"g2","resource_type":["0","2"]}]})");
    // The ids are handed over through a shared pointer, yet they are written as a plain list.
    auto ids = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"101"});
    EXPECT_EQ(
        JsonCustom::ToJson(VendarEventBodyDeviceAndVendarIds("d", {VendarEventBodyVendarIDs("g1", ids)})),
        R"({"device_id":"d","info":[{"game_id":"g1","resource_ids":["101"]}]})");
}

// Covers the texts shown to the player and the file names used in the cache.
TEST(PromoRecords, TextFormsAndCacheNames) {
    VendarResponseBodyGameInfo g;
    struct Install {
        const char* install;
        const char* shown;
    } installs[] = {{"1,000 - 5,000", "(1,000)"}, {"500", "(500)"}, {"", ""}};
    // Of a range only the lower bound is shown, a single number is shown as it is, and an empty
    // text stays empty without parentheses.
    for (auto& c : installs) {
        g.install = c.install;
        EXPECT_EQ(g.GetInstallCountShowString(), c.shown);
    }
    // Whole ratings still get one decimal.
    g.rating_value = 4;
    EXPECT_EQ(g.GetRatingValueShowString(), "(4.0)");
    g.rating_value = 4.5;
    EXPECT_EQ(g.GetRatingValueShowString(), "(4.5)");
    EXPECT_EQ(g.GetRatingCountShowString(), "");

    // The name is the type number, an underscore, the id and then the medium's name from its last
    // dot on, or all of it when it has no dot: "a.b.png" adds ".png", "icon" adds "icon". Slashes
    // in the id become underscores, so "../../x" turns into ".._.._x" and the result stays a
    // single file name.
    struct Name {
        VendarResourceType type;
        const char *id, *name, *file;
    } names[] = {
        {VendarResourceType::Icon, "12", "icon", "0_12icon"},
        {VendarResourceType::Icon, "12", "a.b.png", "0_12.png"},
        {VendarResourceType::ShortVideo, "77", "clip.mp4", "4_77.mp4"},
        {VendarResourceType::InterstitialHouseAd, "9", "banner", "1_9banner"},
        {VendarResourceType::Icon, "../../x", "..\\..\\y/../z.png", "0_.._.._x.png"},
    };
    for (auto& c : names) {
        VendarResponseBodyResourceInfo r;
        r.resource_type = c.type;
        r.resource_id = c.id;
        r.name = c.name;
        EXPECT_EQ(r.GetCacheFileName(), c.file);
    }
}

// Missing keys are accepted and keep their defaults, but a value of the wrong kind makes the whole
// reply fail: the result is null and the flag is false, never a half-filled record.
TEST(PromoRecords, RepliesAreReadStrictly) {
    TempFolder cache;
    NetGame game(cache.path);
    bool ok = false;
    // Only the code and message are sent, so the other fields show their defaults.
    auto flag = JsonCustom::ToObject<VendarResponseBodyVendarFlag>(R"({"code":"0000","msg":""})", ok);
    ASSERT_TRUE(ok && flag);
    EXPECT_FALSE(flag->enable_promote_other);
    EXPECT_EQ(flag->account_url, "");

    auto list = JsonCustom::ToObject<VendarResponseBodyOnVendarGames>(
        R"({"code":"0000","inner_games":[{"name":"A &amp; B &amp; C","game_id":"1"}]})", ok);
    ASSERT_TRUE(ok && list);
    // Must run before the lists are used. After it the name has its entities replaced, at every
    // place where they occur, and the absent lists can be used as empty ones.
    list->CheckAndFixNullError();
    ASSERT_EQ(list->inner_games.size(), 1u);
    EXPECT_EQ(list->inner_games[0]->name, "A & B & C");
    EXPECT_TRUE(list->ext_games.empty());
    EXPECT_TRUE(list->inner_games[0]->resources.empty());
    // Asking for a medium of a game that has none gives null and one log line naming the game and
    // the type.
    EXPECT_EQ(list->inner_games[0]->GetResource(VendarResourceType::Icon, false), nullptr);
    EXPECT_EQ(game.LogCount("A & B & C Empty Resource List, Require Icon"), 1);

    const char* hostile[] = {
        "",
        R"({"code":"0000","inner_games":[{"name":12}]})",                            // a number for a text
        R"({"code":"0000","inner_games":[{"resources":[{"resource_type":"4"}]}]})",  // a text for a type
        R"({"code":"0000","inner_games":[{"resources":[{"resource_type":9}]}]})",    // no such type
        R"({"code":"0000","inner_games":"none"})",
        R"({"code":"0000","inner_ga)",
        "[1,2,3]",
    };
    // The flag still holds true from the reading above, so the first pass also shows that a
    // failure resets it.
    for (const char* text : hostile) {
        auto r = JsonCustom::ToObject<VendarResponseBodyOnVendarGames>(text, ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_EQ(r, nullptr);
    }
    // 200,000 nested lists would exhaust the stack of a reader that goes down one call per level
    // without a limit. The reply has to be refused like any other bad one.
    std::string deep = R"({"code":"0000","msg":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    EXPECT_EQ(JsonCustom::ToObject<VendarResponseBodyMessage>(deep, ok), nullptr);
    EXPECT_FALSE(ok);
    // Seven texts were refused for this type, so there is at least one line for each.
    EXPECT_GE(game.LogCount("JsonTo VendarSystem.VendarResponseBodyOnVendarGames Error:"), 7);
}

using PromoClientTest = PromoServerTest;

// Goes through four kinds of request in turn on one caller. The success count is never reset, so
// each wait names the total reached so far.
TEST_F(PromoClientTest, FlagListsPagesAndMediaOverTls) {
    NetGame game(cache_.path);
    PromoCaller& caller = MakeCaller();
    using T = VendarResourceType;
    caller.StartRoutine(ServerConnector::RequestGameVendarFlag(
        "com.crosstown.city", 0, caller.OnSuccess<VendarResponseBodyVendarFlag>(), caller.OnFail()));
    // Waits for either callback, so that a failure ends the wait at once and its text is shown by
    // the next check.
    ASSERT_TRUE(game.RunUntil([&] { return caller.successes + caller.fails.size() > 0; }));
    ASSERT_EQ(caller.successes, 1) << (caller.fails.empty() ? "" : caller.fails[0]);
    auto flag = std::static_pointer_cast<VendarResponseBodyVendarFlag>(caller.last);
    EXPECT_TRUE(flag->enable_promote_other);
    EXPECT_EQ(flag->game_url, "https://store.example/store/apps/details?id=com.crosstown.city");
    // The latest request as the server saw it, with the result of the server's own check of the
    // signature.
    auto got = server().received().back();
    EXPECT_TRUE(got.signatureOk);
    EXPECT_EQ(got.body, R"({"bundle":"com.crosstown.city","platform":"0"})");
    EXPECT_FALSE(ServerConnector::inActioning());

    caller.StartRoutine(ServerConnector::RequestVendarGameList(
        "com.crosstown.city", 0, caller.OnSuccess<VendarResponseBodyOnVendarGames>(), caller.OnFail(),
        {T::Icon, T::ShortVideo}));
    ASSERT_TRUE(game.RunUntil([&] { return caller.successes == 2; }));
    auto list = std::static_pointer_cast<VendarResponseBodyOnVendarGames>(caller.last);
    ASSERT_EQ(list->inner_games.size(), 3u);
    EXPECT_EQ(list->ext_games.size(), 2u);
    EXPECT_EQ(list->inner_games[0]->name, "Harbour Hopper");
    // The server sends only media of the types that were asked for.
    EXPECT_EQ(list->inner_games[0]->resources.size(), 2u);  // the icon and the clip only
    EXPECT_NE(list->inner_games[0]->GetResource(T::ShortVideo), nullptr);

    // Pages count from 1: with six games and four a page, page 1 holds four and page 2 the
    // remaining two.
    caller.StartRoutine(ServerConnector::RequestUnVendarGameList(
        "com.crosstown.city", 0, 2, caller.OnSuccess<VendarResponseBodyUnVendarGames>(), caller.OnFail(),
        {T::Icon}));
    ASSERT_TRUE(game.RunUntil([&] { return caller.successes == 3; }));
    auto page = std::static_pointer_cast<VendarResponseBodyUnVendarGames>(caller.last);
    ASSERT_EQ(page->games.size(), 2u);  // 6 unpromoted games, 4 a page
    EXPECT_EQ(server().received().back().body,
              R"({"bundle":"com.crosstown.city","platform":"0","resource_type":["0"],"page":"2"})");

    // Each game names its own types, and the results come back in the order of the request, so the
    // second one belongs to g2.
    caller.StartRoutine(ServerConnector::RequestGameVendarResources(
        caller.OnSuccess<VendarResponseBodyAdditionVendarGames>(), caller.OnFail(),
        {VendarRequestBodyGameResource("u1", std::vector<T>{T::Icon}),
         VendarRequestBodyGameResource("g2", std::vector<T>{T::FullScreenHouseAd})}));
    ASSERT_TRUE(game.RunUntil([&] { return caller.successes == 4; }));
    auto more = std::static_pointer_cast<VendarResponseBodyAdditionVendarGames>(caller.last);
    ASSERT_EQ(more->results.size(), 2u);
    EXPECT_EQ(more->results[1]->resources.at(0)->resource_type, T::FullScreenHouseAd);
    EXPECT_TRUE(caller.fails.empty());

    // Nothing of the deployment's settings reaches the log.
    for (auto& line : game.app.log.Lines()) {
        EXPECT_EQ(line.text.find("sign="), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kTestSecretId), std::string::npos) << line.text;
        // The port would appear in any logged address of the server, so searching for it finds a
        // leaked address whatever its form.
        EXPECT_EQ(line.text.find(std::to_string(server().port())), std::string::npos) << line.text;
    }
}

TEST_F(PromoClientTest, FailuresReachTheFailCallback) {
    struct Case {
        promo::Fault fault;
        const char* starts;  ///< how the fail text begins
        const char* holds;   ///< and what it holds
    } cases[] = {
        {promo::Fault::Code2001, " www.Text ", "\"code\":\"2001\""},
        {promo::Fault::WrongKinds, " www.Text ", "enable_promote_other"},
        {promo::Fault::CutOff, " www.Text ", "{\"code\":\"0000\""},
        {promo::Fault::DeepNesting, " www.Text ", "[[[["},
        {promo::Fault::EndlessBody, "www.Error:", "longer than"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        server().SetFault(c.fault);
        NetGame game(cache_.path);
        PromoCaller& caller = MakeCaller();
        caller.StartRoutine(ServerConnector::RequestGameVendarFlag(
            "com.crosstown.city", 0, caller.OnSuccess<VendarResponseBodyVendarFlag>(), caller.OnFail()));
        // Waits for the fail callback only; a reply wrongly accepted would let the wait run out
        // and fail here.
        ASSERT_TRUE(game.RunUntil([&] { return !caller.fails.empty(); }));
        EXPECT_EQ(caller.successes, 0);
        EXPECT_TRUE(caller.fails[0].starts_with(c.starts)) << caller.fails[0].substr(0, 80);
        EXPECT_NE(caller.fails[0].find(c.holds), std::string::npos) << caller.fails[0].substr(0, 80);
        // Callers log the failure: a hostile reply reaches them cut to a bounded length.
        EXPECT_LE(caller.fails[0].size(), 2200u);
        // A failure must release the flag too, or the next guarded request would be told to wait
        // for one that has already ended.
        EXPECT_FALSE(ServerConnector::inActioning());
    }
}

// The setting is declared before the game, so it is in force for as long as the game lives.
TEST_F(PromoClientTest, AnUntrustedCertificateIsRefused) {
    ScopedEnv noAuthority("CROSSTOWN_CA_FILE", "");
    NetGame game(cache_.path);
    PromoCaller& caller = MakeCaller();
    // Taken beforehand and compared at the end, so requests from earlier on do not matter.
    int before = server().Count("/game/promote/enable");
    caller.StartRoutine(ServerConnector::RequestGameVendarFlag(
        "com.crosstown.city", 0, caller.OnSuccess<VendarResponseBodyVendarFlag>(), caller.OnFail()));
    ASSERT_TRUE(game.RunUntil([&] { return !caller.fails.empty(); }));
    EXPECT_EQ(caller.successes, 0);
    // This start marks a failure of the transfer, not of a reply's content.
    EXPECT_TRUE(caller.fails[0].starts_with("www.Error:")) << caller.fails[0];
    EXPECT_EQ(server().Count("/game/promote/enable"), before);  // refused before anything was posted
}

// A missing host is reported through the fail callback like any other error, without a transfer
// being started.
TEST_F(PromoClientTest, WithoutAHostNothingIsSent) {
    ScopedEnv noHost("CROSSTOWN_PROMO_HOST", "");
    NetGame game(cache_.path);
    PromoCaller& caller = MakeCaller();
    size_t before = server().received().size();
    caller.StartRoutine(ServerConnector::SendGameStartEvent(
        "com.crosstown.city", 0, caller.OnSuccess<VendarResponseBodyMessage>(), caller.OnFail(), false));
    // At once, within the call.
    ASSERT_EQ(caller.fails.size(), 1u);
    // Both labels appear, with nothing after the second because there was no reply.
    EXPECT_EQ(caller.fails[0], "www.Error:no promotion server is set www.Text ");
    EXPECT_EQ(Web::InFlight(), 0u);
    EXPECT_EQ(server().received().size(), before);
}

// The message about waiting is a notice and does not stop the request. One request can therefore
// call fail first and success later, and callers must not take the fail call as its end.
TEST_F(PromoClientTest, AGuardedRequestWhileAnotherIsInFlightIsToldAndStillSent) {
    NetGame game(cache_.path);
    PromoCaller& caller = MakeCaller();
    using T = VendarResourceType;
    caller.StartRoutine(ServerConnector::RequestUnVendarGameList(
        "b", 0, 1, caller.OnSuccess<VendarResponseBodyUnVendarGames>(), caller.OnFail(), {T::Icon}));
    // The flag is set within the call, before any frame, so a second request in the same frame
    // already finds it.
    EXPECT_TRUE(ServerConnector::inActioning());
    caller.StartRoutine(ServerConnector::RequestGameVendarFlag(
        "b", 0, caller.OnSuccess<VendarResponseBodyVendarFlag>(), caller.OnFail()));
    ASSERT_EQ(caller.fails, std::vector<std::string>{"Wait For Last One Request"});
    // Both requests succeed, the one that was told to wait included.
    ASSERT_TRUE(game.RunUntil([&] { return caller.successes == 2; }));
    EXPECT_EQ(caller.fails.size(), 1u);
    EXPECT_FALSE(ServerConnector::inActioning());

    // A guarded request stopped before its reply leaves the flag set; the next one is told and clears it.
    RoutineId id = caller.StartRoutine(ServerConnector::RequestGameVendarFlag(
        "b", 0, caller.OnSuccess<VendarResponseBodyVendarFlag>(), caller.OnFail()));
    // Stopping the routine skips the part that would clear the flag, so the flag no longer tells
    // of a request that will finish.
    caller.StopRoutine(id);
    EXPECT_TRUE(ServerConnector::inActioning());
    caller.StartRoutine(ServerConnector::RequestGameVendarFlag(
        "b", 0, caller.OnSuccess<VendarResponseBodyVendarFlag>(), caller.OnFail()));
    EXPECT_EQ(caller.fails.size(), 2u);
    // Three and not four: the stopped request never reaches its success callback.
    ASSERT_TRUE(game.RunUntil([&] { return caller.successes == 3; }));
    EXPECT_FALSE(ServerConnector::inActioning());
}

// An exception from the caller's own callback is caught and logged. It must not leave the flag
// set, and it is not passed on to the fail callback, since the request itself went well.
TEST_F(PromoClientTest, ASuccessCallbackThatThrowsIsLoggedOnce) {
    NetGame game(cache_.path);
    PromoCaller& caller = MakeCaller();
    bool ran = false;
    caller.StartRoutine(ServerConnector::RequestGameVendarFlag(
        "b", 0,
        [&](std::shared_ptr<VendarResponseBodyVendarFlag>) {
            ran = true;
            throw std::runtime_error("boom");
        },
        caller.OnFail()));
    // The callback marks that it ran before it throws, so this waits for both the throw and the
    // release of the flag.
    ASSERT_TRUE(game.RunUntil([&] { return ran && !ServerConnector::inActioning(); }));
    // A little more time is given so that a second call or a second log line would show up in the
    // counts below.
    game.Run(0.1);
    EXPECT_EQ(game.LogCount(" success callback Error:boom"), 1);
    EXPECT_TRUE(caller.fails.empty());
}

}  // namespace
}  // namespace ct
