#pragma once
// Clocks: game time (scaled, stands still at scale 0), unscaled time, real time and the calendar.
// All of them come from the running Application, so a run is repeatable on a virtual clock.
#include <cstdint>
#include <string>

namespace ct {

/// Per-run clock state, owned by the Application and advanced by its frame loop.
struct TimeState {
    double time = 0;          ///< game seconds since start
    double unscaledTime = 0;  ///< seconds since start, ignoring the scale
    double realTime = 0;      ///< seconds of the real (or virtual) clock since start
    float delta = 0;          ///< game seconds of this frame or, inside a physics step, of the step
    float unscaledDelta = 0;
    float smoothDelta = 1.f / 60;
    float scale = 1;
    float fixedDelta = 0.02f;  ///< game seconds of one physics step
    float maximumDelta = 1.f / 3;
    double fixedTime = 0;
    bool inStep = false;
    int stepsLeft = 0;  ///< physics steps of this frame still to run, the running one among them
    int64_t frameCount = 0;
};

struct Time {
    static float Delta();
    static float UnscaledDelta();
    static float SmoothDelta();
    static float FixedDelta();
    static double Now();
    static double UnscaledNow();
    /// Real seconds since the game started (virtual in the playtest driver).
    static double RealSinceStartup();
    static float Scale();
    /// The engine's own scale. Game code sets it through TimeManager, which owns it.
    static void SetScale(float scale);
    static int64_t FrameCount();
    static bool InStep();
    /// The physics steps of this frame still to run, the running one among them (0 between steps).
    static int StepsLeft();
};

/// A local date and time, to the second.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    /// Seconds since 1970-01-01 00:00:00 of the same (local) reckoning.
    int64_t ToSeconds() const;
    static DateTime FromSeconds(int64_t seconds);
    /// Days since 1970-01-01.
    int64_t DayNumber() const { return ToSeconds() / 86400 - (ToSeconds() % 86400 < 0 ? 1 : 0); }
    int DayOfWeek() const;  ///< 0 = Sunday
    int DayOfYear() const;  ///< 1 … 366
    /// "YYYY-MM-DD HH:MM:SS".
    std::string ToText() const;
    /// Reads "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD"; false when it does not parse or is no real date.
    static bool Parse(const std::string& text, DateTime& out);
    bool operator==(const DateTime&) const = default;
};

struct Calendar {
    /// The local date and time now: the real calendar, or the one given at start, advanced by real time.
    static DateTime Now();
};

}  // namespace ct
