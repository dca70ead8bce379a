#pragma once
// The stand-in for rewarded videos on the desktop and in the browser: no advertising network,
// just a full-window countdown clearly labelled as a stand-in. A video is "loaded" a few seconds after start and
// after each showing; showing one pauses the game; watching to the end makes the next grant
// query answer true once; closing it early grants nothing.

#include <functional>

namespace hosts {

class RewardedVideo {
  public:
    static constexpr double kLoadSeconds = 3.0;
    static constexpr double kLengthSeconds = 5.0;

    // available false (--no-video): never loaded.
    explicit RewardedVideo(bool available) : available_(available) {}

    // Called when a showing starts / ends, to pause and resume the game.
    std::function<void()> onStart, onEnd;

    // Real time, not game time: the game is paused while the video runs.
    void update(double dt);
    bool isLoaded() const { return available_ && !showing_ && loadLeft_ <= 0; }
    // Starts a showing if one is loaded; false otherwise.
    bool show();
    void closeEarly();
    bool showing() const { return showing_; }
    double secondsLeft() const { return showing_ ? playLeft_ : 0; }
    // True once after each video watched to the end.
    bool takeGrant();

  private:
    void finish(bool watched);

    bool available_;
    bool showing_ = false;
    bool granted_ = false;
    double loadLeft_ = kLoadSeconds;
    double playLeft_ = 0;
};

}  // namespace hosts
