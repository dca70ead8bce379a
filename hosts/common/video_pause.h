#pragma once
// The game waits while a stand-in video plays: the window and the browser page both stop its
// animation and its sounds when a showing starts and carry on when it ends. A host in the
// background when the video ends leaves the game waiting (coming back resumes it), and a host
// coming back into a video that still runs keeps the game waiting.

#include <functional>

#include "hosts/common/rewarded_video.h"

namespace hosts {

class VideoPause {
  public:
    // Sets the video's onStart and onEnd. `inBackground` answers whether the host is in the
    // background (minimised, a hidden tab) at the moment.
    void attach(RewardedVideo& video, std::function<bool()> inBackground);
    // After the application came back to the foreground (and resumed the game).
    void foreground() const;

  private:
    bool paused_ = false;
};

}  // namespace hosts
