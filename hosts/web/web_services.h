#pragma once
// Everything the browser answers when the game calls its host, registered in the in-process
// host registry under the same class paths, methods and signatures as the phone's host classes:
// the stand-in rewarded video (a countdown over the page), the connection state from
// navigator.onLine, the photo from a file input, notifications through the Notification API,
// the review page in a new tab, sharing through navigator.share or the clipboard, links and
// today's date. The page's side of each lives in library_veska.js.

#include <string>

#include "engine/bridge/host_registry.h"
#include "engine/core/application.h"
#include "hosts/common/rewarded_video.h"

namespace web {

class WebServices : public engine::HostServices {
  public:
    explicit WebServices(std::string dataDir);

    void registerWith(engine::bridge::HostRegistry& registry);
    // Real seconds since the last frame: the video's countdown.
    void update(double dt);

    void setOnline(bool online) { online_ = online; }
    bool online() const { return online_; }
    hosts::RewardedVideo& video() { return video_; }
    // A picture the player chose, written by the page to `path`; the photo changes only when
    // it is one the game can read.
    void photoChosen(const std::string& path);

    // engine::HostServices
    bool openURL(const std::string& url) override;
    engine::LocalDate today() override;

  private:
    std::string dataDir_;
    bool online_ = true;
    hosts::RewardedVideo video_{true};
    int shownSeconds_ = -1;  // the countdown the page shows now; -1: no video showing
    unsigned saved_ = 0;     // photos saved since the start, for their names
};

// A short message at the foot of the page for a few seconds.
void showNotice(const std::string& text);

}  // namespace web
