// The promotion manager's show and click statistics: collected from the game cards and sent in
// batches, one kind at a time, at most once a minute; failed batches wait for the next one.
#include "platform/core/time.h"
#include "platform/scene/object.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/server/server_connector.h"

namespace ct {

VendarSystemManagers::EventKind VendarSystemManagers::Clicks() {
    return {currentClickEventIds,    inSendingClickEventIds, preSendClickEventTime,
            "SendClickEventSuccess", "SendClickEventFail",   true};
}

VendarSystemManagers::EventKind VendarSystemManagers::Shows() {
    return {currentDisplayedEventIds,    inSendingDisplayedEventIds, preSendDisplayEventTime,
            "SendDisplayedEventSuccess", "SendDisplayedEventFail",   false};
}

void VendarSystemManagers::ClearStatistics() {
    preSendClickEventTime = preSendDisplayEventTime = 0;
    currentClickEventIds.clear();
    inSendingClickEventIds.clear();
    currentDisplayedEventIds.clear();
    inSendingDisplayedEventIds.clear();
}

void VendarSystemManagers::AddVendarEvents(std::vector<VendarEventBodyVendarIDs>& current,
                                           const GamePtr& game,
                                           const std::shared_ptr<std::vector<std::string>>& resourceIds,
                                           const Object* context) {
    std::string name = game ? game->name : "";
    if (!game || !resourceIds || resourceIds->empty()) {
        VendarDebug::LogError(name + " -> Null Vendar Event Resource Ids of " + name + ", ", context);
        return;
    }
    current.emplace_back(game->game_id, resourceIds);
}

void VendarSystemManagers::AddClickEvent(const GamePtr& game,
                                         const std::shared_ptr<std::vector<std::string>>& ids,
                                         const Object* context) {
    AddVendarEvents(currentClickEventIds, game, ids, context);
    SendClickEventToServer();
}

void VendarSystemManagers::AddDisplayedEvent(const GamePtr& game,
                                             const std::shared_ptr<std::vector<std::string>>& ids,
                                             bool checkSendCondition, const Object* context) {
    AddVendarEvents(currentDisplayedEventIds, game, ids, context);
    if (checkSendCondition) SendDisplayedEventToServer();
}

void VendarSystemManagers::SendClickEventToServer() { SendVendarEventsToServer(Clicks()); }

void VendarSystemManagers::SendDisplayedEventToServer() { SendVendarEventsToServer(Shows()); }

void VendarSystemManagers::SendVendarEventsToServer(EventKind kind) {
    float now = static_cast<float>(Time::UnscaledNow());
    if (kind.preSendTime > now - minSendEventOffsetTime) return;
    kind.preSendTime = now;
    kind.inSending.insert(kind.inSending.end(), kind.current.begin(), kind.current.end());
    kind.current.clear();
    bool click = kind.click;
    auto success = [this, click](std::shared_ptr<VendarResponseBodyMessage> reply) {
        SendVendarEventsSuccess(click ? Clicks() : Shows(), *reply);
    };
    auto fail = [this, click](const std::string& text) {
        SendVendarEventsFail(click ? Clicks() : Shows(), text);
    };
    if (click)
        StartRoutine(ServerConnector::SendClickEvenst(success, fail, false, kind.inSending));
    else
        StartRoutine(ServerConnector::SendDisplayedEvenst(success, fail, false, kind.inSending));
}

void VendarSystemManagers::SendVendarEventsSuccess(EventKind kind, const VendarResponseBodyMessage& reply) {
    kind.inSending.clear();
    if (VendarDebug::showDebugLog()) VendarDebug::Log(std::string(kind.successName) + ":" + reply.ToString());
}

void VendarSystemManagers::SendVendarEventsFail(EventKind kind, const std::string& text) {
    kind.current.insert(kind.current.end(), kind.inSending.begin(), kind.inSending.end());
    kind.inSending.clear();
    VendarDebug::LogError(std::string(kind.failName) + ":" + text);
}

void VendarSystemManagers::SendGameStartEventToServer() {
    StartRoutine(ServerConnector::SendGameStartEvent(
        bundle(), static_cast<int>(platform()),
        [](std::shared_ptr<VendarResponseBodyMessage> reply) {
            VendarDebug::PrintMessage("SendGameStartEventSuccess:" + reply->ToString());
        },
        [](const std::string& text) { VendarDebug::LogError("SendGameStartEventFail:" + text); }, false));
}

}  // namespace ct
