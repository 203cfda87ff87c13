#pragma once
// A flip-book: a list of sprites shown one after another on the image of its own object, stepped on
// game time, or on unscaled time while the game's time scale is 0.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/graphic.h"
#include "platform/scene/game_object.h"

namespace ct {

class UiAnimation : public Component {
public:
    /// A frame handler; unregistering finds it by identity.
    using MovieEvent = std::shared_ptr<std::function<void()>>;

    std::string movieName;
    std::vector<SpritePtr> lSprites;  ///< the frames, in playing order
    float fSep = 0.05f;               ///< seconds between frames
    bool aotoPlay = true;
    int loop = 1;   ///< passes after the first; refills `_loop` at every stop
    int _loop = 0;  ///< passes still to play
    bool doPlay = false;
    bool SetNativeSize = true;
    std::function<void()> finishAction;  ///< called at every stop; stays stored
    bool hideWhenStop = true;
    Ref<Image> shower;
    int curFrame = 0;
    float fDelta = 0;  ///< seconds gathered since the last frame change
    std::map<int, std::vector<MovieEvent>> dMovieEvents;

    void StartPlay();
    void Play(int iFrame);
    void PlayOnce(std::function<void()> backAction, bool finishShow);
    void PlayOnce(bool autoDestory);
    void PlayOnce() { PlayOnce(true); }
    void StopPlay();
    void Puase() { doPlay = false; }

    int FrameCount() const { return static_cast<int>(lSprites.size()); }
    float showerWidth() const;
    float showerHeight() const;

    void RegistMovieEvent(int frame, MovieEvent delEvent);
    void UnregistMovieEvent(int frame, const MovieEvent& delEvent);
    void SortSprite();
    /// Sends `functionName` to this object once `delay` seconds of unscaled time have gathered.
    void InvokeRealTime(const std::string& functionName, float delay);

    struct RealTime {
        /// A routine wait that ends once `time` real seconds have passed since it began.
        static WaitUntil WaitForRealSeconds(float time);
    };

    static void Describe(Type<UiAnimation>& type);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void ShowImage(bool on);
};

}  // namespace ct
