#pragma once
// Everything the desktop answers when the game calls its host: rewarded videos, the
// connection state, the photo, notifications, the review page, sharing, links and today's
// date. The answers are registered in the in-process host registry under the same class
// paths, methods and signatures as the phone's host classes.

#include <string>

#include "engine/bridge/host_registry.h"
#include "engine/core/application.h"
#include "hosts/desktop/services/notices.h"
#include "hosts/desktop/services/photo_import.h"
#include "hosts/common/rewarded_video.h"

namespace desktop {

struct ServiceOptions {
    std::string dataDir;
    bool online = true;
    bool videoAvailable = true;
};

class DesktopServices : public engine::HostServices {
  public:
    explicit DesktopServices(const ServiceOptions& options);

    // Registers every host method the game calls.
    void registerWith(engine::bridge::HostRegistry& registry);
    // Real seconds since the last frame: video countdown, notices, the file chooser.
    void update(double dt);

    bool online() const { return online_; }
    // F2: switches the pretend connection and says which it is now.
    void toggleOnline();

    hosts::RewardedVideo& video() { return video_; }
    Notices& notices() { return notices_; }
    PhotoImport& photos() { return photos_; }

    // engine::HostServices
    bool openURL(const std::string& url) override;
    engine::LocalDate today() override;

    // Text the game passed to the notification calls (tests look at it).
    const std::string& lastNotification() const { return lastNotification_; }

  private:
    void notify(const std::string& text);

    bool online_;
    hosts::RewardedVideo video_;
    Notices notices_;
    PhotoImport photos_;
    std::string lastNotification_;
};

}  // namespace desktop
