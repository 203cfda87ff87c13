#pragma once
// Dialogues: the "TalkCanvas" template stops the game, shows a step's lines one after another in two
// speech bubbles with a typewriter effect on unscaled time, and completes the step after the last one.
// A tap finishes the line being typed; the next tap goes on.
#include <string>

#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/tween/tween.h"

namespace ct {

class QervEventTrigger;

/// One speech bubble.
class TalkItem : public Component {
public:
    Ref<Image> headImage;
    Ref<Text> nameText;
    Ref<Text> infoText;
    bool talkOver = false;    ///< the line is completely shown
    std::string talkinfoStr;  ///< the whole line

    void Talk(SpritePtr head, const std::string& nameinfo, const std::string& talkinfo);
    void SkipTalk();
    void Over() { talkOver = true; }

    static void Describe(Type<TalkItem>& type);

private:
    Tween typing_;
};

class TalkCtrl : public Component {
public:
    Ref<TalkItem> left, right;
    int level = 0;      ///< L of the record keys "Level<L>_Event<T>_<i>"
    int trigger = 0;    ///< T of the record keys
    int talkTimes = 0;  ///< lines to show
    Ref<QervEventTrigger> nextEventTrigger;
    Ref<TalkItem> nowTalk;
    int nowIndex = 1;  ///< number of the next line

    /// Shows the next line, or ends the dialogue.
    void LoadDate();

    static void Describe(Type<TalkCtrl>& type);

private:
    void OnStart() override;
    void OnFrame() override;

    bool ended_ = false;
};

/// A plain record with one text field; kept for the data that names it.
struct TalkData {
    std::string 编号;
};

}  // namespace ct
