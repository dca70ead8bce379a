/*
 * Ties the video's start and end callbacks to stopping and restarting the game, with paused_
 * remembering a showing in between.
 */
#include "hosts/common/video_pause.h"

#include <utility>

#include "engine/audio/audio.h"
#include "engine/core/director.h"

namespace hosts {

namespace {

void pauseGame() {
    engine::Director::shared().stopAnimation();
    engine::audio().pauseAll();
}

}  // namespace

void VideoPause::attach(RewardedVideo& video, std::function<bool()> inBackground) {
    // Both callbacks keep this object's address, so it must stay in place while the video can call
    // them.
    video.onStart = [this] {
        paused_ = true;
        pauseGame();
    };
    video.onEnd = [this, inBackground = std::move(inBackground)] {
        // Cleared in the background too, or a later foreground() would stop the game again with no
        // video running.
        paused_ = false;
        if (!inBackground()) {
            engine::Director::shared().startAnimation();
            engine::audio().resumeAll();
        }
    };
}

void VideoPause::foreground() const {
    if (paused_) pauseGame();
}

}  // namespace hosts
