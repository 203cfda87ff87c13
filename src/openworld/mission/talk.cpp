/*
 * Runs a dialogue from its first line to its last. TalkCtrl hides both bubbles, fetches the record
 * of line nowIndex, hands it to the bubble on that line's side and then stops game time. The two
 * classes share talkOver: the bubble sets it, and the controller reads it to decide whether a
 * press completes the typing or moves on. Past the last line the controller restarts time,
 * completes the step and destroys its own object.
 */
#include "openworld/mission/talk.h"

#include <fmt/format.h>

#include "foundation/data/data_hub.h"
#include "foundation/data/qdx_data_manager.h"
#include "foundation/time/time_manager.h"
#include "openworld/mission/event_trigger.h"
#include "platform/audio/audio_manager.h"
#include "platform/input/input.h"
#include "platform/tween/text_tween.h"

namespace ct {

CT_COMPONENT(TalkItem);
CT_COMPONENT(TalkCtrl);

namespace {
// Typing time grows with the text: a line of 100 characters takes 2 s.
constexpr float kTypedPerSecond = 50;  // characters
}

void TalkItem::Describe(Type<TalkItem>& type) {
    type.Field("headImage", &TalkItem::headImage)
        .Field("nameText", &TalkItem::nameText)
        .Field("infoText", &TalkItem::infoText)
        .Method("SkipTalk", &TalkItem::SkipTalk)
        .Method("Over", &TalkItem::Over);
}

void TalkItem::Talk(SpritePtr head, const std::string& nameinfo, const std::string& talkinfo) {
    talkOver = false;
    if (headImage) {
        headImage->SetEnabled(head != nullptr);  // no portrait: the frame stays empty
        headImage->sprite = std::move(head);
    }
    if (nameText) nameText->text = nameinfo;
    if (infoText) infoText->text.clear();
    talkinfoStr = talkinfo;
    AudioManager::PlaySound("Beep_TextScroll");
    // With no text to type there is no tween to report the end, so the line counts as shown at
    // once and the next press moves on.
    if (!infoText) {
        Over();
        return;
    }
    Ref<Text> shown = infoText;
    typing_ = TweenText([shown](const std::string& s) { shown->text = s; }, talkinfo, kTypedPerSecond)
                  .SetSpeedBased()
                  .SetEase(Ease::Linear)
                  .SetUpdate(true)
                  .SetTarget(*infoText)
                  .OnComplete([this] { Over(); });
}

void TalkItem::SkipTalk() {
    if (talkOver) return;
    // The tween goes first, or its next update would overwrite the full text with a partial one.
    typing_.Kill();
    if (infoText) infoText->text = talkinfoStr;
    talkOver = true;
}

void TalkCtrl::Describe(Type<TalkCtrl>& type) {
    type.Field("left", &TalkCtrl::left)
        .Field("right", &TalkCtrl::right)
        .Field("level", &TalkCtrl::level)
        .Field("trigger", &TalkCtrl::trigger)
        .Field("talkTimes", &TalkCtrl::talkTimes)
        .Field("nextEventTrigger", &TalkCtrl::nextEventTrigger)
        .Field("nowIndex", &TalkCtrl::nowIndex)
        .Method("LoadDate", &TalkCtrl::LoadDate);
}

void TalkCtrl::OnStart() {
    for (const Ref<TalkItem>& bubble : {left, right})
        if (bubble) bubble->transform().SetLocalScale(vec3(0));
    LoadDate();
    // A dialogue with no lines has already ended and given the game back.
    if (!ended_) TimeManager::SetScale(0);
}

void TalkCtrl::LoadDate() {
    // nowIndex is the line about to be shown. With talkTimes 3, calls at 1, 2 and 3 show lines and
    // the fourth call, at 4, ends the dialogue.
    if (nowIndex > talkTimes) {
        if (ended_) return;
        ended_ = true;
        // Time runs again before the next steps are switched on, because their delays count game
        // time.
        TimeManager::SetScale(1);
        if (QervEventTrigger* step = nextEventTrigger.get()) {
            step->LevelComplete();
            step->ActiveNextTriggers();
            step->MissionFreash();
        }
        Destroy(&gameObject());
        return;
    }
    std::shared_ptr<QDXTalkInfoDataData> line;
    DictionaryExtensions::TryGetCustom(Main::Sington().GetGameDate(),
                                       fmt::format("Level{}_Event{}_{}", level, trigger, nowIndex), line);
    nowTalk = line->isLeft ? left : right;
    std::string portrait = line->head;
    // "me" stands for the current character's portrait. Without a character the name becomes
    // empty, which gives a null sprite and a disabled image.
    if (portrait == "me") {
        auto hero = Main::Sington().GetUserData()->nowChar.get();
        portrait = hero ? hero->headimage.get() : std::string();
    }
    SpritePtr head = portrait.empty() ? nullptr : Sprites::LoadResource("Head/" + portrait);
    if (nowTalk) {
        nowTalk->Talk(head, line->nameinfo, line->talkinfo);
        nowTalk->transform().SetLocalScale(vec3(1));
    }
    nowIndex += 1;
}

void TalkCtrl::OnFrame() {
    // A tap or a click; at a keyboard, Space or Return.
    const bool next =
        Input::GetMouseButtonDown(0) || Input::GetButtonDown("Jump") || Input::GetButtonDown("Submit");
    if (ended_ || !next) return;
    // The key that goes on is the dialogue's: the hero it hands back to does not jump with it.
    for (const char* button : {"Jump", "Submit"}) Input::UseButtonDown(button);
    if (nowTalk && !nowTalk->talkOver) {
        nowTalk->SkipTalk();
        return;
    }
    // Hidden before the next line loads, since that line may belong to the other bubble.
    if (nowTalk) nowTalk->transform().SetLocalScale(vec3(0));
    LoadDate();
}

}  // namespace ct
