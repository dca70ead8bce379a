/*
 * Alternates between a loading and a playing countdown: update runs down whichever is active, show
 * starts playback, and finish ends it and begins loading again.
 */
#include "hosts/common/rewarded_video.h"

namespace hosts {

void RewardedVideo::update(double dt) {
    if (showing_) {
        playLeft_ -= dt;
        if (playLeft_ <= 0) finish(true);
    } else if (loadLeft_ > 0) {
        loadLeft_ -= dt;
    }
}

bool RewardedVideo::show() {
    if (!isLoaded()) return false;
    showing_ = true;
    playLeft_ = kLengthSeconds;
    if (onStart) onStart();
    return true;
}

void RewardedVideo::closeEarly() {
    if (showing_) finish(false);
}

void RewardedVideo::finish(bool watched) {
    // All state is settled before onEnd runs, so the callback already sees showing() as false and
    // can take the grant.
    showing_ = false;
    playLeft_ = 0;
    if (watched) granted_ = true;
    loadLeft_ = kLoadSeconds;  // the next one "loads" by itself
    if (onEnd) onEnd();
}

bool RewardedVideo::takeGrant() {
    bool g = granted_;
    granted_ = false;
    return g;
}

}  // namespace hosts
