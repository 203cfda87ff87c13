#pragma once
// The log of the whole promotion system: every line ends with the time since start; the ordinary
// lines are written only while the switch is on.
#include <string>

namespace ct {

class Object;

struct VendarDebug {
    static constexpr const char* WaitForLastOneRequest = "Wait For Last One Request";
    static constexpr const char* HasDisableVendar = "Has Disable Vendar";
    static constexpr const char* HasReachTheEnd = "Has Reach The End";

    static void Log(const std::string& message, const Object* context = nullptr);
    static void PrintMessage(const std::string& message, const Object* context = nullptr);
    static void LogError(const std::string& message, const Object* context = nullptr);
    static void SetDebug(bool flag);
    static bool showDebugLog();
    static std::string AppendTime(const std::string& message);
};

}  // namespace ct
