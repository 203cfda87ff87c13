// Playing promotion clips: the video layer on a generated clip, the promotion video player over it,
// an undecodable file, and fitting the picture into an area.
#include <fstream>

#include "platform/audio/audio_source.h"
#include "platform/canvas/text.h"
#include "platform/scene/game_object.h"
#include "promo_fixture.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/server/server_connector.h"
#include "promotion/testpanels/promotion_test_panels.h"
#include "promotion/video/vendar_video_player.h"

namespace ct {
namespace {

using PromoMediaTest = PromoServerTest;

// Member order matters: `folder` is created before `file` is built from it. The folder goes away
// with the object, so a Clip must outlive the playing of its file, which is why the tests declare
// it before the Player.
struct Clip {
    TempFolder folder;
    std::filesystem::path file;
    explicit Clip(const std::vector<uint8_t>& bytes, const char* name = "4_103.mp4")
        : file(folder.path / name) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before a player opens the file.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

// The clip's bytes, copied out of the catalogue on the first call and kept for later ones. The
// first call needs the suite's server to be running already; a medium that isn't found gives an
// empty vector.
const std::vector<uint8_t>& ServerClip() {
    static std::vector<uint8_t> bytes = [] {
        auto* m = PromoServerTest::Catalogue().FindMedium("g1_4.mp4");
        return m ? m->bytes : std::vector<uint8_t>{};
    }();
    return bytes;
}

// A video player with an AudioSource as its sound output, both on one new game object. It needs a
// live NetGame to create them in. The members are references, so the end of a Player destroys
// nothing in the scene.
struct Player {
    GameObject& object = GameObject::Create("video");
    AudioSource& sound = object.AddComponent<AudioSource>();
    VideoPlayer& video = object.AddComponent<VideoPlayer>();
    Player(const std::filesystem::path& file) {
        // Both are switched off before the first frame runs, so nothing starts until a test calls
        // Play().
        sound.playOnAwake = false;
        video.playOnAwake = false;
        video.SetTargetAudioSource(0, &sound);
        video.url = "file://" + file.string();
    }
};

TEST_F(PromoMediaTest, AClipPlaysIntoATextureWithItsSound) {
    NetGame game(cache_.path);
    Clip clip(ServerClip());
    Player p(clip.file);
    EXPECT_EQ(p.video.frame(), -1);
    p.video.Play();
    game.Run(0.5);
    ASSERT_TRUE(p.video.isPlaying()) << p.video.error();
    // The frame count as the file gives it; the shown frame follows the clock.
    EXPECT_EQ(p.video.width(), 160);
    EXPECT_EQ(p.video.height(), 96);
    const int64_t frames = p.video.frameCount();
    EXPECT_GT(frames, 10);
    // The clip lasts about two seconds, so half a second in, about a quarter of its frames should
    // have passed; two frames of slack are allowed.
    EXPECT_NEAR(double(p.video.frame()), double(frames) * p.video.time() / 2.0, 2.0);

    // The media test panel shows the size and the frame among the frames.
    auto& panelObject = GameObject::Create("panel");
    auto& state = panelObject.AddComponent<Text>();
    auto& panel = panelObject.AddComponent<MedaiPlayerTestDemo>();
    panel.scrMedia = &p.video;
    panel.stateInfoText = &state;
    game.Run(0.05);
    // The spelling is the panel's own and has to match letter for letter.
    EXPECT_NE(state.text.find(" ->Szie :(160 , 96)"), std::string::npos) << state.text;
    EXPECT_NE(state.text.find(" ->Duration :(" + std::to_string(p.video.frame()) + " / " +
                              std::to_string(frames) + ")"),
              std::string::npos)
        << state.text;
    auto frame = p.video.texture();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 160);
    EXPECT_EQ(frame->height(), 96);
    Color middle = frame->GetPixel(20, 20);
    EXPECT_GT(middle.r + middle.g + middle.b, 0.2f);  // the game's tint, not black
    EXPECT_TRUE(p.sound.isPlaying());
    ASSERT_TRUE(p.sound.clip);
    EXPECT_NEAR(p.sound.clip->length(), 2.0f, 0.1f);

    // It loops by default, and follows the speed.
    game.Run(2.0);
    // The clock has now run 0.5 + 0.05 + 2.0 = 2.55 s, past the end of the two-second clip, so a
    // looping clip stands near 0.55 s.
    EXPECT_TRUE(p.video.isPlaying());
    EXPECT_LT(p.video.time(), 1.0);
    p.video.playbackSpeed = 2;
    double t = p.video.time();
    game.Run(0.25);
    // At double speed 0.25 s of game time covers 0.5 s of clip, from about 0.55 to 1.05. That
    // stays clear of the loop point, where the difference would turn negative.
    EXPECT_NEAR(p.video.time() - t, 0.5, 0.05);
    EXPECT_FLOAT_EQ(p.sound.pitch, 2.f);

    // About 0.95 s of clip is left, under half a second at double speed, so the run below passes
    // the end and playback must stop.
    p.video.isLooping = false;
    game.Run(2.0);
    EXPECT_FALSE(p.video.isPlaying());
}

TEST_F(PromoMediaTest, AnUndecodableClipIsAnErrorAndNoVideo) {
    NetGame game(cache_.path);
    std::string text = "this is not a clip";
    // Nothing at all, plain text, and the first 2000 bytes of a real clip, which must therefore be
    // longer than that.
    std::vector<uint8_t> files[] = {
        {}, {text.begin(), text.end()}, {ServerClip().begin(), ServerClip().begin() + 2000},  // cut off
    };
    for (auto& bytes : files) {
        Clip clip(bytes);
        Player p(clip.file);
        p.video.Play();
        game.Run(0.1);
        EXPECT_FALSE(p.video.isPlaying());
        EXPECT_FALSE(p.video.texture());
        EXPECT_FALSE(p.video.error().empty());
    }
    Player missing(cache_.path / "nothing.mp4");
    missing.video.Play();
    // No frame runs after Play(), so a missing file has to be refused within the call itself.
    EXPECT_FALSE(missing.video.isPlaying());
    // One message for each of the three bad files and one for the missing file.
    EXPECT_EQ(game.LogCount("cannot be played"), 4);
}

TEST_F(PromoMediaTest, ThePromotionPlayerSwitchesByTheClipAndControlsItsSound) {
    NetGame game(cache_.path);
    Clip clip(ServerClip());
    Player p(clip.file);
    auto& image = GameObject::Create("screen").AddComponent<RawImage>();
    auto& onWhenAvailable = GameObject::Create("playing badge");
    auto& offWhenAvailable = GameObject::Create("no clip face");
    auto& states = GameObject::Create("states").AddComponent<VendarVideoPlayerStates>();
    states.availableItems = {&onWhenAvailable};
    states.unAvailableItems = {&offWhenAvailable};
    auto& player = GameObject::Create("promotion video").AddComponent<VendarVideoPlayer>();
    player.videoCtrl = &p.video;
    player.videoRawImage = &image;
    player.playerState = {&states};
    game.Frame();
    // Before a path is set, the screen is black and the items for the unavailable state are shown.
    EXPECT_EQ(image.texture, VideoPlayer::BlackTexture());
    EXPECT_FALSE(onWhenAvailable.activeSelf());
    EXPECT_TRUE(offWhenAvailable.activeSelf());

    player.SetVideoFilePath(clip.file.string());
    // Checked without a frame in between: setting the path switches the items at once.
    EXPECT_TRUE(onWhenAvailable.activeSelf());
    EXPECT_FALSE(offWhenAvailable.activeSelf());
    game.Run(0.5);
    EXPECT_EQ(image.texture, p.video.texture());
    double t = p.video.time();
    player.SetVideoFilePath(clip.file.string());  // the same file plays on
    game.Frame();
    EXPECT_GT(p.video.time(), t);
    player.SetVideoFilePath("");
    EXPECT_FALSE(p.video.isPlaying());
    EXPECT_EQ(image.texture, VideoPlayer::BlackTexture());
    player.SetVideoFilePath(clip.file.string());  // after an empty path the same file starts again
    // The clip had played past half a second before the empty path, so a time near zero shows a
    // restart, not a resume.
    EXPECT_LT(p.video.time(), 0.05);
    EXPECT_TRUE(p.video.isPlaying());

    player.SetMute(true);
    EXPECT_TRUE(p.sound.mute);
    EXPECT_TRUE(VendarVideoPlayer::GetMute(&p.video));
    player.SetMute(false);
    EXPECT_FALSE(p.sound.mute);
    // In this mode the player's SetMute leaves the AudioSource alone and logs an error instead.
    p.video.audioOutputMode = VideoPlayer::AudioOutputMode::Direct;
    player.SetMute(true);
    EXPECT_FALSE(p.sound.mute);
    EXPECT_EQ(game.LogCount("video -> Error videoCtrl.audioOutputMode of Direct"), 1);
    // Counted beforehand, so that only the message from the null call is measured.
    int missing = game.LogCount(" -> Null videoCtrl gameobject ");
    VendarVideoPlayer::SetMute(nullptr, true);
    EXPECT_EQ(game.LogCount(" -> Null videoCtrl gameobject "), missing + 1);
}

TEST_F(PromoMediaTest, ADownloadedClipThatIsNoVideoCostsTheClipOnly) {
    server().SetFault(promo::Fault::BadClip);
    NetGame game(cache_.path);
    auto& m = GameObject::Create("VendarSystemManagers").AddComponent<VendarSystemManagers>();
    game.Frame();
    auto medium = std::make_shared<VendarResponseBodyResourceInfo>();
    bool listed = false;
    // The list is requested directly, and its first game's clip is copied into `medium`. `listed`
    // is set after the copy, so the wait below ends only once there is something to load.
    m.StartRoutine(ServerConnector::RequestVendarGameList(
        "b", 0,
        [&](std::shared_ptr<VendarResponseBodyOnVendarGames> r) {
            *medium = *r->inner_games[0]->GetResource(VendarResourceType::ShortVideo);
            listed = true;
        },
        {}, {VendarResourceType::ShortVideo}));
    ASSERT_TRUE(game.RunUntil([&] { return listed; }));
    LoaderPtr loader = m.GetResourceLoader(true, medium);
    // A failed download also ends the request, hence the separate check of the state.
    ASSERT_TRUE(game.RunUntil([&] { return !loader->InRequesting(); }));
    ASSERT_EQ(loader->state, VendarResourceInfoLoaderState::Success);  // its digest matches
    Player p(loader->GetFilePath());
    p.video.Play();
    game.Run(0.2);
    EXPECT_FALSE(p.video.isPlaying());
    EXPECT_FALSE(p.video.texture());
    EXPECT_EQ(game.LogCount("cannot be played"), 1);
}

TEST(PromoVideoFit, SixRules) {
    using A = VendarVideoAspectAdjust::AspectAdjustType;
    // With a 200x100 source in a 100x100 area, fitting inside scales by 0.5 to 100x50 and fitting
    // outside by 1 to 200x100; the rule between them gives the mean, 150x75. NoScaling yields the
    // area's size. In the last case 150x70 shrinks by 2/3, and the height of 46.67 is rounded to
    // 47, not cut to 46.
    struct Case {
        A type;
        vec2 source, area, size;
    } cases[] = {
        {A::FitInside, {200, 100}, {100, 100}, {100, 50}},
        {A::FitOutside, {200, 100}, {100, 100}, {200, 100}},
        {A::FitHorizontally, {200, 100}, {100, 100}, {100, 50}},
        {A::FitVertically, {200, 100}, {100, 100}, {200, 100}},
        {A::FitBetweenInsideAndOutSide, {200, 100}, {100, 100}, {150, 75}},
        {A::NoScaling, {200, 100}, {100, 100}, {100, 100}},
        {A::FitInside, {150, 70}, {100, 100}, {100, 47}},
    };
    for (auto& c : cases) {
        vec3 scale;
        EXPECT_EQ(VendarVideoAspectAdjust::FitSize(c.type, c.source, c.area, &scale), c.size)
            << static_cast<int>(c.type);
    }
}

}  // namespace
}  // namespace ct
