// Promotion media: the download queue, the digest check, the disk cache across runs, hostile media
// and the trimming of the cache.
#include <fstream>
#include <set>

#include "platform/net/digest.h"
#include "platform/scene/game_object.h"
#include "promo_fixture.h"
#include "promotion/cache/vendar_cache.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/server/server_connector.h"

namespace ct {
namespace {

namespace fs = std::filesystem;
using State = VendarResourceInfoLoaderState;
using T = VendarResourceType;

// The returned reference points at a component living in the game's scene, so it must not be used
// after that game is gone. The frame is run here, before anything is queued, so that the manager's
// start cannot clear what a test sets up afterwards.
VendarSystemManagers& MakeManager(NetGame& game) {
    auto& m = GameObject::Create("VendarSystemManagers").AddComponent<VendarSystemManagers>();
    game.Frame();  // the manager starts (and starts over) before its first frame
    return m;
}

/// The promoted games, asked of the server.
GameList Promoted(NetGame& game, VendarSystemManagers& m, std::vector<T> types) {
    // Both callbacks set the done flag, so a request that fails ends the wait as well and yields
    // an empty list; the size checks in the tests then catch it.
    GameList games;
    bool done = false;
    m.StartRoutine(ServerConnector::RequestVendarGameList(
        "com.crosstown.city", 0,
        [&](std::shared_ptr<VendarResponseBodyOnVendarGames> r) {
            // The inner games come first and the ext games after them. Tests rely on this order
            // when they pick games by index.
            games = r->inner_games;
            games.insert(games.end(), r->ext_games.begin(), r->ext_games.end());
            done = true;
        },
        [&](const std::string&) { done = true; }, types));
    EXPECT_TRUE(game.RunUntil([&] { return done; }));
    return games;
}

// Games without a medium of this type are passed over, so the result can be shorter than the list
// of games: five games give five icons but only two clips. The order of the games is kept.
LoaderList LoadAll(NetGame& game, VendarSystemManagers& m, const GameList& games, T type) {
    LoaderList loaders;
    for (auto& g : games)
        if (auto r = g->GetResource(type, false)) loaders.push_back(m.GetResourceLoader(true, r));
    // A failed download ends the wait as well as a successful one, so callers must check the state
    // themselves. With no loaders at all the condition holds at once.
    EXPECT_TRUE(game.RunUntil([&] {
        return std::all_of(loaders.begin(), loaders.end(),
                           [](auto& l) { return !l->InRequesting() && l->state != State::None; });
    }));
    return loaders;
}

// Paths are taken relative to the root and kept in a sorted set, so a comparison depends neither
// on where the temporary folder lies nor on the order in which the directory is read. Folders
// themselves are not listed.
std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).string());
    return out;
}

using PromoCacheTest = PromoServerTest;

// Two games are run one after the other on the same cache folder. The first lives in its own block
// and is destroyed before the second is made, so the second run can only get the media from the
// files or from the server.
TEST_F(PromoCacheTest, MediaAreVerifiedCachedAndReadBackOnTheNextRun) {
    std::vector<std::string> names;
    {
        NetGame game(cache_.path);
        auto& m = MakeManager(game);
        auto games = Promoted(game, m, {T::Icon, T::ShortVideo});
        auto icons = LoadAll(game, m, games, T::Icon);
        // Three inner games and two ext games each have an icon.
        ASSERT_EQ(icons.size(), 5u);
        for (auto& l : icons) {
            EXPECT_EQ(l->state, State::Success) << l->ToString();
            names.push_back(l->resourceInfo->GetCacheFileName());
            EXPECT_EQ(l->GetFilePath(), (cache_.path / "cacheVendar" / names.back()).string());
            SpritePtr sprite = l->GetSprite();
            ASSERT_TRUE(sprite);
            EXPECT_EQ(sprite->texture->width(), 128);
        }
        // Five icon loaders were asked for, yet the type is noted once. This is checked before the
        // clips are requested, while icons are the only type the manager has seen.
        EXPECT_EQ(m.requireAutoFreshResourceTypes, std::vector<T>{T::Icon});
        auto clips = LoadAll(game, m, games, T::ShortVideo);
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(clips[0]->state, State::Success);
        // The cache name starts with the number of the resource type, which is 4 for a short
        // video.
        EXPECT_TRUE(clips[0]->resourceInfo->GetCacheFileName().starts_with("4_"));
    }
    EXPECT_TRUE(fs::exists(cache_.path / "cacheVendar" / names[0]));
    // A second run reads the files and fetches nothing.
    int fetched = server().MediaFetches("g1_0.png");
    NetGame game(cache_.path);
    auto& m = MakeManager(game);
    auto icons = LoadAll(game, m, Promoted(game, m, {T::Icon}), T::Icon);
    for (auto& l : icons) EXPECT_EQ(l->state, State::Success);
    EXPECT_EQ(server().MediaFetches("g1_0.png"), fetched);
}

// The file is damaged between two runs. The second run must notice that the content no longer fits
// the digest, fetch this one icon once more and put the right bytes back on disk.
TEST_F(PromoCacheTest, ACachedFileThatNoLongerMatchesIsFetchedAgain) {
    std::string file;
    {
        NetGame game(cache_.path);
        auto& m = MakeManager(game);
        auto icons = LoadAll(game, m, Promoted(game, m, {T::Icon}), T::Icon);
        file = icons[0]->GetFilePath();
    }
    // The sound bytes are kept before the damage is done, to compare with what the second run
    // leaves behind.
    std::vector<uint8_t> good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream is closed at the end of this statement, so the damaged content is on
    // disk before the next game starts.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "damaged";
    int fetched = server().MediaFetches("g1_0.png");
    NetGame game(cache_.path);
    auto& m = MakeManager(game);
    auto icons = LoadAll(game, m, Promoted(game, m, {T::Icon}), T::Icon);
    EXPECT_EQ(icons[0]->state, State::Success);
    EXPECT_EQ(server().MediaFetches("g1_0.png"), fetched + 1);
    std::ifstream in(file, std::ios::binary);
    // Equal bytes show that the damaged file was overwritten; a loader that only kept the new
    // bytes in memory would pass the checks above and fail here.
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), good);
}

// The digest check comes before the file is written, and decoding comes later, on the first
// GetSprite. A wrong digest therefore leaves no file, while a broken picture whose digest fits is
// cached, counts as a success at first, and fails only when it is asked for as a sprite.
TEST_F(PromoCacheTest, HostileMediaCostTheMediumOnly) {
    struct Case {
        promo::Fault fault;
        State state;         ///< after the download
        bool picture;        ///< it decodes
        size_t cachedFiles;  ///< files in the cache folder afterwards
    } cases[] = {
        {promo::Fault::WrongDigest, State::Failed, false, 0},
        {promo::Fault::EndlessMedia, State::Failed, false, 0},
        {promo::Fault::BadPicture, State::Success, false, 5},
        {promo::Fault::PathTricks, State::Success, true, 5},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        // Each case gets a new folder. With a shared one, icons saved in an earlier case could be
        // read from disk and the fault would never be met.
        TempFolder cache;
        server().SetFault(c.fault);
        NetGame game(cache.path);
        auto& m = MakeManager(game);
        auto icons = LoadAll(game, m, Promoted(game, m, {T::Icon}), T::Icon);
        ASSERT_EQ(icons.size(), 5u);
        for (auto& l : icons) {
            // The state must be read before GetSprite is called, because a failed decode changes
            // it: for BadPicture it is Success here and Failed two checks later.
            EXPECT_EQ(l->state, c.state);
            EXPECT_EQ(l->GetSprite() != nullptr, c.picture);
            if (!c.picture) {
                EXPECT_EQ(l->state, State::Failed);  // a picture that does not decode fails
            }
        }
        // Everything written lies in the cache folder, as plain files.
        auto files = FilesUnder(cache.path);
        EXPECT_EQ(files.size(), c.cachedFiles);
        // The prefix "cacheVendar/" is 12 characters long, so the search for another slash starts
        // at the first character of the file name and finds one only if a subfolder was made.
        for (auto& f : files)
            EXPECT_TRUE(f.starts_with("cacheVendar/") && f.find('/', 12) == std::string::npos) << f;
    }
}

TEST_F(PromoCacheTest, AnExpiredAddressStartsTheQueueOver) {
    server().SetFault(promo::Fault::Expired);
    NetGame game(cache_.path);
    auto& m = MakeManager(game);
    auto games = Promoted(game, m, {T::Icon});
    // With one download at a time the second request has to wait, which gives the test a queue to
    // see emptied.
    m.maxResourceLoading = 1;
    LoaderPtr first = m.GetResourceLoader(true, games[0]->GetResource(T::Icon));
    m.GetResourceLoader(true, games[1]->GetResource(T::Icon));
    ASSERT_EQ(m.waitingInfoLoaderList.size(), 1u);
    ASSERT_TRUE(game.RunUntil([&] { return first->state == State::Failed; }));
    // With the limit 0 the first expired address starts over: the queue and the failed loaders go.
    EXPECT_TRUE(m.waitingInfoLoaderList.empty());
    // The manager has dropped the failed loader too, but the test's own pointer keeps it alive, so
    // its state could still be read above.
    EXPECT_TRUE(m.inRequestingInfoLoaderList.empty());
    EXPECT_TRUE(VendarResourceInfoLoaderArray::GetLoaders(m.items, T::Icon).empty());
    // One line, not two: the second medium was thrown out of the queue and never downloaded.
    EXPECT_EQ(game.LogCount("Error Data File MD5"), 1);
}

/// Holds every transfer until the test ends it.
struct HeldTransport : WebTransport {
    // Transfers stay in the order they were started and are not removed, so an index given to
    // Finish remains valid and the size is the number of downloads ever started, finished ones
    // included.
    std::vector<std::shared_ptr<WebTransfer>> transfers;
    std::vector<std::string> urls;
    void Start(const WebRequestOptions& o, std::shared_ptr<WebTransfer> t) override {
        transfers.push_back(std::move(t));
        urls.push_back(o.url);
    }
    void Cancel(uint64_t) override {}
    void Poll() override {}
    size_t inFlight() const override {
        return std::count_if(transfers.begin(), transfers.end(), [](auto& t) { return !t->done; });
    }
    // The reply is filled in before the transfer is marked done, so whoever sees the mark finds
    // the bytes and the error complete. Tests run a frame afterwards to let the manager take the
    // result in.
    void Finish(size_t i, const std::string& bytes, std::string error = {}) {
        transfers[i]->reply.bytes.assign(bytes.begin(), bytes.end());
        transfers[i]->reply.error = std::move(error);
        transfers[i]->done = true;
    }
};

// A game whose downloads are all held by the test. The cache folder is declared before the game
// because the game is built from its path and must be destroyed first.
struct Queue {
    TempFolder cache;
    NetGame game{cache.path};
    // Does not own the transport: ownership goes to Web, and this pointer is kept to reach the
    // held transfers.
    HeldTransport* transport = nullptr;
    VendarSystemManagers* m = nullptr;
    Queue() {
        auto t = std::make_unique<HeldTransport>();
        transport = t.get();
        // The transport is replaced before the manager exists, so no download of the manager can
        // go to the network.
        Web::SetTransport(std::move(t));
        m = &MakeManager(game);
    }
    // The digest is taken from the body, so finishing the transfer with the same body succeeds and
    // with other bytes fails. Two media with the same id but different bodies stand for one
    // resource whose content has changed.
    static ResourcePtr Medium(const std::string& id, const std::string& body) {
        auto r = std::make_shared<VendarResponseBodyResourceInfo>();
        r->resource_id = id;
        r->name = id + ".bin";
        r->url = "https://media.example/" + id;
        r->md5 = Digest::Md5Hex(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        return r;
    }
};

// Follows the queue through six requests, a success, an error and a wrong digest. Only five may
// run at once, and a freed place is filled within the same frame.
TEST(PromoQueue, FiveDownloadsAtATimeAndFailedOnesWaitInFront) {
    Queue q;
    LoaderList loaders;
    for (int i = 0; i < 6; ++i)
        loaders.push_back(q.m->GetResourceLoader(true, Queue::Medium("m" + std::to_string(i), "x")));
    EXPECT_EQ(q.transport->transfers.size(), 5u);
    EXPECT_EQ(loaders[5]->state, State::DelayInRequesting);
    EXPECT_EQ(q.m->waitingInfoLoaderList.size(), 1u);
    q.transport->Finish(0, "x");
    q.game.Frame();
    EXPECT_EQ(loaders[0]->state, State::Success);
    EXPECT_EQ(q.transport->transfers.size(), 6u);
    EXPECT_EQ(loaders[5]->state, State::InRequesting);
    EXPECT_TRUE(q.m->waitingInfoLoaderList.empty());

    // A failed download goes to the front of the line and lets the waiting one past.
    auto waiting = q.m->GetResourceLoader(true, Queue::Medium("late", "x"));
    EXPECT_EQ(waiting->state, State::DelayInRequesting);
    // The late medium takes the freed place, while the failed loader stays in the queue to be
    // tried again.
    q.transport->Finish(1, "", "HTTP 500");
    q.game.Frame();
    EXPECT_EQ(loaders[1]->state, State::Failed);
    EXPECT_EQ(waiting->state, State::InRequesting);
    ASSERT_EQ(q.m->waitingInfoLoaderList.size(), 1u);
    EXPECT_EQ(q.m->waitingInfoLoaderList[0], loaders[1]);
    // Two failed ones at the front start nothing.
    q.transport->Finish(2, "wrong bytes");
    q.game.Frame();
    EXPECT_EQ(loaders[2]->state, State::Failed);
    // Five were running and one has failed, which leaves the loaders 3, 4 and 5 and the late one.
    // The free place stays empty because both loaders in the queue have failed.
    EXPECT_EQ(q.m->inRequestingInfoLoaderList.size(), 4u);
    EXPECT_EQ(q.m->waitingInfoLoaderList.size(), 2u);
}

// First a digest that differs only in letter case, then a known resource that comes back with
// another digest.
TEST(PromoQueue, ADigestIsComparedExactlyAndANewDigestStartsAgain) {
    Queue q;
    auto upper = Queue::Medium("u", "abc");
    // The content is right and only the case of the hex digits differs, which is enough to make
    // the download fail.
    std::transform(upper->md5.begin(), upper->md5.end(), upper->md5.begin(), ::toupper);
    auto l = q.m->GetResourceLoader(true, upper);
    q.transport->Finish(0, "abc");
    q.game.Frame();
    EXPECT_EQ(l->state, State::Failed);
    EXPECT_EQ(q.game.LogCount("FileMD5:"), 1);

    auto ok = Queue::Medium("v", "abc");
    auto v = q.m->GetResourceLoader(true, ok);
    q.transport->Finish(1, "abc");
    q.game.Frame();
    ASSERT_EQ(v->state, State::Success);
    EXPECT_EQ(q.m->GetResourceLoader(false, ok), v);  // known and done: nothing more is fetched
    EXPECT_EQ(q.transport->transfers.size(), 2u);
    // Same id and name, other digest: the existing loader is reused and goes back from Success to
    // downloading, so holders of the old pointer see the state change.
    auto changed = Queue::Medium("v", "abcd");
    EXPECT_EQ(q.m->GetResourceLoader(false, changed), v);
    EXPECT_EQ(v->state, State::InRequesting);
    EXPECT_EQ(q.transport->transfers.size(), 3u);
}

// Files are sorted into groups by the type number in front of their name, and each group has its
// own limit. The newest files by write time stay; names without a known type and folders are left
// alone.
TEST(PromoCache, TrimmingKeepsTheNewestAndTouchesNothingElse) {
    TempFolder cache;
    NetGame game(cache.path, false);
    fs::path dir = VendarCache::CachesDir();
    ASSERT_EQ(dir, cache.path / "cacheVendar/");
    auto now = fs::file_time_type::clock::now();
    auto make = [&](const std::string& name, int age) {
        std::ofstream(dir / name) << name;
        // The write time is set by hand, since files made in quick succession would not have a
        // dependable order. The age in hours equals the number in the name, so a higher number
        // means an older file.
        fs::last_write_time(dir / name, now - std::chrono::hours(age));
    };
    for (int i = 0; i < 12; ++i) make("4_v" + std::to_string(i) + ".mp4", i);
    for (int i = 0; i < 205; ++i) make("0_i" + std::to_string(i) + ".png", i);
    // These two are by far the oldest files, so they would be the first to go if age alone
    // decided.
    make("notes.txt", 1000);
    make("9_other", 1000);
    fs::create_directory(dir / "0_folder");
    VendarCache::ClaimCachesDirFiles(10, 200);
    EXPECT_TRUE(fs::exists(dir / "4_v9.mp4"));
    EXPECT_FALSE(fs::exists(dir / "4_v10.mp4"));
    EXPECT_FALSE(fs::exists(dir / "4_v11.mp4"));
    EXPECT_TRUE(fs::exists(dir / "0_i199.png"));
    EXPECT_FALSE(fs::exists(dir / "0_i200.png"));
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    EXPECT_TRUE(fs::exists(dir / "9_other"));
    EXPECT_TRUE(fs::is_directory(dir / "0_folder"));
    // 10 videos, 200 icons and the two foreign files remain; the folder is not counted. Deleted
    // were 2 videos and 5 icons, hence the 7 log lines.
    EXPECT_EQ(FilesUnder(dir).size(), 212u);
    EXPECT_EQ(game.LogCount("Delete Cache File"), 7);
}

// A plain file occupies the name of the cache folder, so the folder cannot be created. The
// fallback must be used for saving too, not just be reported as the path.
TEST(PromoCache, AFolderThatCannotBeUsedGivesWayToTheGamesOwn) {
    TempFolder cache;
    std::ofstream(cache.path / "cacheVendar") << "a file where the folder should be";
    NetGame game(cache.path, false);
    EXPECT_EQ(VendarCache::CachesDir(), (cache.path / "app" / "temp").string() + "/");
    EXPECT_EQ(game.LogCount("Access Denied! --> Use Self Cache Folder:"), 1);
    EXPECT_NE(VendarCache::SaveFileToCachesDir("0_a.png", {1}, false), "");
    EXPECT_TRUE(fs::exists(cache.path / "app" / "temp" / "0_a.png"));
}

// A refused name gives an empty path, both when saving and when asking for the full path, so
// callers must check for empty before they use the result. Backslashes and control characters are
// refused as well as slashes.
TEST(PromoCache, NamesThatLeaveTheFolderAreRefused) {
    TempFolder cache;
    NetGame game(cache.path, false);
    const char* bad[] = {"", ".", "..", "../x", "a/b", "a\\b", "x\ny"};
    for (const char* name : bad) {
        EXPECT_EQ(VendarCache::SaveFileToCachesDir(name, {1, 2}, true), "") << name;
        EXPECT_EQ(VendarCache::GetCacheFullPath(name), "") << name;
    }
    std::string path = VendarCache::SaveFileToCachesDir("0_ok.png", {1, 2, 3}, false);
    EXPECT_EQ(path, (cache.path / "cacheVendar" / "0_ok.png").string());
    // An existing file is kept unless overwriting is asked for.
    EXPECT_EQ(VendarCache::SaveFileToCachesDir("0_ok.png", {9}, false), path);
    // Still the three bytes of the first save, although the path was returned as for a success: a
    // returned path does not mean that the given bytes were written.
    EXPECT_EQ(fs::file_size(path), 3u);
    EXPECT_EQ(VendarCache::SaveFileToCachesDir("0_ok.png", {9}, true), path);
    EXPECT_EQ(fs::file_size(path), 1u);
    // The whole temporary folder is listed, so this also shows that no refused name left a file
    // anywhere in it.
    EXPECT_EQ(FilesUnder(cache.path), std::set<std::string>{"cacheVendar/0_ok.png"});
}

}  // namespace
}  // namespace ct
