// Analytics naming, counting, early holding, the start-up check, and the local event file.
#include <gtest/gtest.h>

#include <fstream>

#include "backend/analytics/file_analytics.h"
#include "monetisation/analytics_event.h"
#include "platform/storage/prefs.h"
#include "tests/unit/test_app.h"

namespace ct {
namespace {

// Puts an in-memory provider in place of a real one, so tests can read back exactly which events
// were passed on.
struct AnalyticsFixture : ::testing::Test {
    TestApp t;
    MemoryAnalytics* service = nullptr;
    AnalyticsFixture() {
        auto memory = std::make_unique<MemoryAnalytics>();
        // Kept before ownership moves to Analytics, so the recorded events stay within reach.
        service = memory.get();
        Analytics::SetProvider(std::move(memory));
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (auto& e : service->events()) out.push_back(e.name);
        return out;
    }
    // From here on events are passed on at once, so a test can read Names() without running
    // further frames.
    void PastTheFirstSeconds() { t.Run(10.1); }
};

using NameList = std::vector<std::string>;

// A name without "{0}" gets its count after an underscore; with "{0}" the count takes that place.
// An empty prefix or an empty name sends nothing.
TEST_F(AnalyticsFixture, CountedNamesCarryTheirCount) {
    PastTheFirstSeconds();
    AnalyticsEvent::LogEventCount("PlayLevel3");
    AnalyticsEvent::LogEventCount("PlayLevel3");
    AnalyticsEvent::LogEventCount("splashscreen display times {0}");
    AnalyticsEvent::LogEventCount("kw", "tap times {0}");
    AnalyticsEvent::LogEventCount("", "tap times {0}");
    AnalyticsEvent::LogEventCount("");
    EXPECT_EQ(Names(),
              (NameList{"PlayLevel3_1", "PlayLevel3_2", "splashscreen_display_times_1", "kw_tap_times_1"}));
    // The counter is stored under the name as written, with its spaces and "{0}"; only the name
    // sent is cleaned. Changing the stored form would start existing counts again from 1.
    EXPECT_EQ(Prefs::GetInt("kw_tap times {0}"), 1);
    EXPECT_FALSE(Prefs::HasKey("_tap times {0}"));
    // A damaged counter reads as none.
    Prefs::SetInt("Broken {0}", -40);
    // The stored -40 is taken as 0, so this event is number 1 and not -39.
    AnalyticsEvent::LogEventCount("Broken {0}");
    EXPECT_EQ(Names().back(), "Broken_1");
}

TEST_F(AnalyticsFixture, NamesAreCleaned) {
    PastTheFirstSeconds();
    // The outer spaces go first, then the inner one becomes an underscore, and "Event_" is put
    // before the leading digit. The hyphen in the next name is kept.
    AnalyticsEvent::LogEventName(" 3D view ");
    AnalyticsEvent::LogEventName("house-ad page");
    // Empty words are left out before joining, so they leave no doubled or trailing underscore.
    AnalyticsEvent::LogEventName(AnalyticsEvent::Words{"HouseAdBanner", "", "Show"});
    AnalyticsEvent::LogEventName(AnalyticsEvent::Words{"a", "b", ""});
    // Nothing but spaces counts as empty: it logs an error and sends no event.
    AnalyticsEvent::LogEventName("   ");
    EXPECT_EQ(Names(), (NameList{"Event_3D_view", "house-ad_page", "HouseAdBanner_Show", "a_b"}));
    EXPECT_EQ(t.LogCount("Event Name Start with letter, change from 3D_view to Event_3D_view --> "), 1);
    EXPECT_EQ(t.LogCount("Error Empty Event Name. "), 1);
    AnalyticsEvent::LogEventHit("Test", "Count:", 7);
    EXPECT_EQ(service->events().back(), (MemoryAnalytics::Event{"Test", "Count:", 7}));
}

// The event is made at 4.5 s, then the game is paused and the scene changed, to show that the wait
// depends on neither.
TEST_F(AnalyticsFixture, EarlyEventsWaitUntilElevenSecondsAndSurviveAPauseAndASceneChange) {
    t.Run(4.5);
    AnalyticsEvent::LogEventCount("PlayLevel1");
    // The number is fixed when the event is made, not when it is sent, so the held event still
    // goes out as "PlayLevel1_1".
    EXPECT_EQ(Prefs::GetInt("PlayLevel1"), 1) << "counted at once";
    Time::SetScale(0);
    SceneManager::CreateScene("Elsewhere");
    // Brings the time to 10.9 s, just short of the release; the 0.2 s below carry it to 11.1 s.
    t.Run(6.4);
    EXPECT_TRUE(Names().empty());
    t.Run(0.2);
    EXPECT_EQ(Names(), (NameList{"PlayLevel1_1"}));
}

TEST_F(AnalyticsFixture, TheStartUpCheckAnswersOnAWorkerAndAppliesTheSettings) {
    AnalyticsSington& starter = AnalyticsSington::Sington();
    t.Frame();  // its first frame starts the check
    // The check runs on another thread, so the test must wait for it before reading what it set.
    service->WaitForCheck();
    EXPECT_EQ(starter.dependencyStatus(), DependencyStatus::Available);
    EXPECT_TRUE(starter.analyticsInitialized());
    EXPECT_TRUE(service->collectionEnabled());
    EXPECT_EQ(service->userId(), "crosstown-player");
    EXPECT_EQ(t.LogCount("Enabling data collection."), 1);

    auto failing = std::make_unique<MemoryAnalytics>(DependencyStatus::UnavailableMissing);
    MemoryAnalytics* f = failing.get();
    Analytics::SetProvider(std::move(failing));
    // A component starts the check on its first frame, and the first one has had its turn, so the
    // failing provider needs a new one.
    auto& other = GameObject::Create("Second").AddComponent<AnalyticsSington>();
    t.Frame();
    f->WaitForCheck();
    EXPECT_FALSE(other.analyticsInitialized());
    EXPECT_EQ(t.LogCount("Could not resolve all analytics dependencies: UnavailableMissing"), 1);
}

TEST(FileAnalytics, WritesJsonLinesWithinABoundedSize) {
    TestApp t;
    // The process number keeps test runs going on at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The inner scope destroys the writer before the files are measured and read.
        FileAnalytics file(dir / "events.jsonl", 400);
        for (int i = 0; i < 20; ++i) file.LogEvent("Event_" + std::to_string(i), "n", i);
    }
    EXPECT_LE(std::filesystem::file_size(dir / "events.jsonl"), 400u);
    // Asking for the size of a missing file throws, so this also proves that older lines were
    // moved to a second file.
    EXPECT_LE(std::filesystem::file_size(dir / "events.jsonl.1"), 400u);
    std::ifstream in(dir / "events.jsonl");
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // The newest event must be in the current file, not the older one, and its line must be whole
    // enough to parse.
    auto j = Json::parse(last);
    EXPECT_EQ(j["event"], "Event_19");
    EXPECT_EQ(j["value"], 19);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ct
