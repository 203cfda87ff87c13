/*
 * Serves the clocks of the current Application and converts between calendar dates and seconds
 * since 1970-01-01. DateTime goes through a day number in both directions: DaysFromCivil and
 * CivilFromDays are inverses, and FloorDiv keeps times before 1970 on the right day. Parse relies
 * on that round trip to reject dates that do not exist.
 */
#include "platform/core/time.h"

#include <fmt/format.h>

#include <cstdio>

#include "platform/core/application.h"

namespace ct {

namespace {
TimeState& T() { return Application::Current().time; }

// Howard Hinnant's civil-date algorithms.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last. For 1970-01-01, y becomes 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Rounds down where plain division rounds toward zero. Second -1 falls on day -1 with 86399
// seconds left, that is 1969-12-31 23:59:59.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

float Time::Delta() { return T().delta; }
float Time::UnscaledDelta() { return T().unscaledDelta; }
float Time::SmoothDelta() { return T().smoothDelta; }
float Time::FixedDelta() { return T().fixedDelta; }
// Inside a physics step the step's own clock answers, so code called from there sees fixed time.
double Time::Now() { return T().inStep ? T().fixedTime : T().time; }
double Time::UnscaledNow() { return T().unscaledTime; }
double Time::RealSinceStartup() { return T().realTime; }
float Time::Scale() { return T().scale; }
// A negative scale becomes 0, so game time cannot be made to run backwards.
void Time::SetScale(float scale) { T().scale = scale < 0 ? 0 : scale; }
int64_t Time::FrameCount() { return T().frameCount; }
bool Time::InStep() { return T().inStep; }
int Time::StepsLeft() { return T().stepsLeft; }

int64_t DateTime::ToSeconds() const {
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromSeconds(int64_t seconds) {
    DateTime t;
    int64_t days = FloorDiv(seconds, 86400);
    int64_t rest = seconds - days * 86400;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

int DateTime::DayOfWeek() const {
    int64_t days = FloorDiv(ToSeconds(), 86400);
    // The remainder can be as low as -6, and adding 11 keeps it positive. Day 0 gives 4, Thursday;
    // day -1 gives 10 % 7 = 3, Wednesday.
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

int DateTime::DayOfYear() const {
    return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

std::string DateTime::ToText() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

bool DateTime::Parse(const std::string& text, DateTime& out) {
    DateTime t;
    char tail = 0;
    // The last %c catches text after the seconds: it makes n 7, which is refused below. A date
    // with only part of a time gives 4 or 5 and is refused too.
    int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                        &t.second, &tail);
    if (n != 6 && n != 3) return false;
    if (n == 3) t.hour = t.minute = t.second = 0;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    if (FromSeconds(t.ToSeconds()) != t) return false;  // 31 February and the like
    // Written only on success, so a failed parse leaves the caller's value alone.
    out = t;
    return true;
}

DateTime Calendar::Now() {
    auto& app = Application::Current();
    // Uses real time, so the game's scale does not affect the calendar; the fraction of a second
    // is dropped.
    return DateTime::FromSeconds(app.StartDate().ToSeconds() + static_cast<int64_t>(app.time.realTime));
}

}  // namespace ct
