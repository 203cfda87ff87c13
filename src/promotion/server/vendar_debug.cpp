/*
 * Adds a time suffix and an optional object name to a message and passes it to the platform log.
 * The switch lives in the current Application and is read again on each Log call, so SetDebug
 * takes effect from the next line.
 */
#include "promotion/server/vendar_debug.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/scene/object.h"

namespace ct {

namespace {
// Starts false, so Log stays silent until SetDebug(true); PrintMessage and LogError do not consult
// it.
struct VendarDebugState {
    bool show = false;
};

// With a context named Panel, "ready" becomes "Panel: ready"; a null context leaves the line as it
// is.
std::string WithContext(const std::string& line, const Object* context) {
    return context ? context->name() + ": " + line : line;
}
}  // namespace

std::string VendarDebug::AppendTime(const std::string& message) {
    return message + " -> Time:" + ToText(static_cast<float>(Time::RealSinceStartup()));
}

void VendarDebug::Log(const std::string& message, const Object* context) {
    if (showDebugLog()) ::ct::Log::Info(WithContext(AppendTime(message), context));
}

void VendarDebug::PrintMessage(const std::string& message, const Object* context) {
    ::ct::Log::Info(WithContext(AppendTime(message), context));
}

void VendarDebug::LogError(const std::string& message, const Object* context) {
    ::ct::Log::Error(WithContext(AppendTime(message), context));
}

void VendarDebug::SetDebug(bool flag) { Application::Current().Get<VendarDebugState>().show = flag; }

bool VendarDebug::showDebugLog() { return Application::Current().Get<VendarDebugState>().show; }

}  // namespace ct
