// The network layer's limits and the device services.
#include <cstdio>

#include "platform/core/screen.h"
#include "platform/device/device.h"
#include "platform/render/image_io.h"
#include "promo_fixture.h"

namespace ct {
namespace {

using NetLayerTest = PromoServerTest;

// Runs game frames until the request is done, then hands back the reply whether it worked or not,
// so callers read failures from reply.error. The wait is checked with EXPECT_TRUE because an
// ASSERT cannot be used in a function that returns a value.
WebReply Fetch(NetGame& game, WebRequestOptions options) {
    WebRequest r = WebRequest::Send(std::move(options));
    EXPECT_TRUE(game.RunUntil([&] { return r.isDone(); }));
    return r.reply();
}

// Fills in the address alone; a caller that needs a limit or a time-out changes that field before
// Fetch moves the options away.
WebRequestOptions Get(std::string url) {
    WebRequestOptions o;
    o.url = std::move(url);
    return o;
}

TEST_F(NetLayerTest, OnlyWebAddressesAreFetchedRedirectsIncluded) {
    NetGame game(cache_.path);
    std::string picture = HouseBase() + "/house/" + Catalogue().games[0].media[2].name;
    struct Case {
        std::string url;
        bool ok;
    } cases[] = {
        {picture, true},
        {HouseBase() + "/redirect?to=" + picture, true},
        {HouseBase() + "/redirect?to=file:///etc/passwd", false},
        {HouseBase() + "/redirect?to=ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/", false},
        {"https://", false},
    };
    for (auto& c : cases) {
        WebReply reply = Fetch(game, Get(c.url));
        EXPECT_EQ(reply.error.empty(), c.ok) << c.url << ": " << reply.error;
        if (c.ok) {
            // Comparing the bytes proves that the redirected request delivers the picture itself
            // and not the body of the redirect.
            EXPECT_EQ(reply.bytes, Catalogue().games[0].media[2].bytes);
        }
    }
    // A reply past the limit is cut off and is an error.
    auto limited = Get(picture);
    // This works only while the picture is longer than 1000 bytes; the error text has to name the
    // limit that was set.
    limited.maxReplyBytes = 1000;
    EXPECT_NE(Fetch(game, limited).error.find("longer than 1000 bytes"), std::string::npos);
    // An HTTP error status is an error with its number.
    EXPECT_EQ(Fetch(game, Get(HouseBase() + "/house/none.png")).error, "HTTP 404");
}

TEST_F(NetLayerTest, TheHouseAdProtocolNamesAClickAndAPicture) {
    NetGame game(cache_.path);
    std::string text =
        Fetch(game, Get(HouseBase() + "/md.request.php?s=site&o=0123456789abcdef&rt=android_app")).text();
    std::vector<std::string> parts;
    // Cuts the text at each "-vg-", and at + 4 steps over the separator: "a-vg-b-vg-c" gives a, b
    // and c. The last piece is stored before the break, so text without a separator still gives
    // one part.
    for (size_t start = 0, at;; start = at + 4) {
        at = text.find("-vg-", start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
    }
    // Has to stop the test on a wrong count, since parts[1] and parts[2] are indexed below.
    ASSERT_EQ(parts.size(), 3u) << text;
    WebReply picture = Fetch(game, Get(parts[2]));
    EXPECT_EQ(picture.error, "");
    EXPECT_EQ(ImageIo::Sniff(picture.bytes), ImageIo::Format::Png);
    std::string link = Fetch(game, Get(parts[1] + "&givelink=1")).text();
    EXPECT_TRUE(link.starts_with("https://store.example/store/apps/details?id=com.crosstown.")) << link;
}

TEST_F(NetLayerTest, ASilentServerRunsIntoTheTimeOut) {
    NetGame game(cache_.path);
    auto o = Get(HouseBase() + "/silent");
    o.timeout = 0.5f;
    WebReply reply = Fetch(game, o);
    EXPECT_FALSE(reply.error.empty());
    EXPECT_EQ(Web::InFlight(), 0u);
    // A request dropped before its reply is cancelled.
    {
        // The inner scope destroys the request while the server is still silent. The count must
        // fall from 1 to 0 by that alone, with no further frame run.
        WebRequest dropped = WebRequest::Get(HouseBase() + "/silent");
        game.Frame();
        EXPECT_EQ(Web::InFlight(), 1u);
    }
    EXPECT_EQ(Web::InFlight(), 0u);
}

TEST_F(NetLayerTest, TheServerProgramStartsOnItsOwn) {
    TempFolder dir;
    std::filesystem::path program = std::filesystem::path(CROSSTOWN_BIN_DIR) / "crosstown-promo-server";
    // With exec the background shell becomes the server, so the number echoed from $! is the
    // server's own process. Port 0 lets the system choose free ports, which is why the real one is
    // parsed from the server's output.
    std::string command = "exec " + program.string();
    command += " --port 0 --house-port 0 --dir ";
    command += dir.path.string();
    command += " & echo $!";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_TRUE(out);
    char line[512] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, out));
    int pid = std::atoi(line);
    ASSERT_TRUE(std::fgets(line, sizeof line, out));  // "Serving promotion on https://127.0.0.1:PORT ..."
    int port = 0;
    ASSERT_EQ(std::sscanf(line, "Serving promotion on https://127.0.0.1:%d", &port), 1) << line;
    {
        // Points the client at the certificate file in the folder given to the server as --dir. It
        // is set before the game is built and, being declared first, is undone after the game is
        // gone.
        ScopedEnv ca("CROSSTOWN_CA_FILE", (dir.path / "promo-server-ca.pem").string());
        NetGame game(cache_.path);
        WebReply reply = Fetch(game, Get("https://127.0.0.1:" + std::to_string(port) + "/media/g1_0.png"));
        EXPECT_EQ(reply.error, "");
        EXPECT_EQ(reply.status, 200);
    }
    ::kill(pid, SIGTERM);
    // Waits for the shell only, not for the server it put in the background, so the server has to
    // be ended by its process number.
    pclose(out);
}

TEST(Device, AnIdentifierIsMadeOnceAndKept) {
    TempFolder cache;
    NetGame game(cache.path, false);
    std::string id = Device::UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    EXPECT_EQ(Prefs::GetString(Device::kIdentifierKey), id);
}

TEST(Device, OnlyWebAndStoreAddressesAreOpened) {
    TempFolder cache;
    NetGame game(cache.path, false);
    std::vector<std::string> opened;
    // Stands in for the system's opener and reports success, so a false result from OpenURL below
    // comes from the address being refused beforehand.
    Device::State().openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://store.example/store/apps/details?id=com.a.b", true},
        {"http://example.com/", true},
        {"market://details?id=com.a.b", true},
        {"itms://apps.store.example/app/id1", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/ --help", false},
        {"", false},
        {"market://", false},
    };
    for (auto& c : cases) EXPECT_EQ(Device::OpenURL(c.url), c.opens) << c.url;
    // Four of the nine addresses are allowed; a refused one must not reach the opener at all.
    EXPECT_EQ(opened.size(), 4u);
    EXPECT_FALSE(Device::IsApplicationInstalled("com.crosstown.harbourhopper"));
    // Orientation follows the screen's shape: taller than wide is portrait, wider than tall is
    // landscape.
    Screen::SetSize(720, 1280);
    EXPECT_EQ(Device::Orientation(), DeviceOrientation::Portrait);
    Screen::SetSize(1280, 720);
    EXPECT_EQ(Device::Orientation(), DeviceOrientation::LandscapeLeft);
}

}  // namespace
}  // namespace ct
