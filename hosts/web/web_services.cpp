/*
 * Answers the game's host calls in the browser by tying registered handlers to the page's veska_
 * functions. Handlers run when the game calls them, while update() has to be called with elapsed
 * time to move the video on and keep the page's countdown in step. Chosen photos arrive separately
 * through photoChosen(), which converts, delivers and reports on them.
 */
#include "hosts/web/web_services.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "hosts/common/host_names.h"
#include "hosts/common/photo_save.h"

// The page's side, in library_veska.js.
extern "C" {
void veska_open_link(const char* url);
void veska_share(const char* text, const char* url);
void veska_choose_photo();
void veska_notify(const char* text);
void veska_notice(const char* text);
void veska_video_countdown(int seconds);  // -1 hides it
void veska_sync_files();
}

namespace web {

using engine::bridge::Arg;

namespace {
// A missing argument or one of another type gives an empty string, so handlers need no checks of
// their own.
std::string textArg(std::span<const Arg> args, std::size_t i) {
    if (i < args.size())
        if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    return {};
}
}  // namespace

void showNotice(const std::string& text) {
    veska_notice(text.c_str());
}

WebServices::WebServices(std::string dataDir) : dataDir_(std::move(dataDir)) {}

void WebServices::registerWith(engine::bridge::HostRegistry& r) {
    const std::string pkg = hosts::kHostPackage;
    const std::string ad = pkg + "ADActivity", app = pkg + "AppActivity",
                      net = pkg + "Connectivity", notifier = pkg + "NotifyManager",
                      picker = pkg + "ImagePicker";

    r.add(ad, "AdsInitialize", "()V", [](std::span<const Arg>) { return true; });
    // Handlers that capture this read the object's state at call time, so this object must outlive
    // every use of them.
    r.add(ad, "ShowRewardedVideoAd", "()V", [this](std::span<const Arg>) {
        if (!video_.show()) showNotice("No stand-in video is ready yet");
        return true;
    });
    r.add(ad, "IsRewardedLoaded", "()Z",
          [this](std::span<const Arg>) { return video_.isLoaded(); });
    r.add(ad, "ISREWARDGRANT", "()Z", [this](std::span<const Arg>) { return video_.takeGrant(); });

    r.add(net, "isConnectedToInternet", "()Z", [this](std::span<const Arg>) { return online_; });

    // The file input offers the camera on phones too, so both buttons open it.
    auto choose = [](std::span<const Arg>) {
        veska_choose_photo();
        return true;
    };
    r.add(picker, "openPhoto", "()V", choose);
    r.add(picker, "openCamera", "()V", choose);

    r.add(notifier, "showLocalNotification", "(Ljava/lang/String;II)V",
          [](std::span<const Arg> a) {
              // Empty text falls back to the default sentence. The temporary string behind c_str()
              // lasts only until veska_notify returns.
              std::string text = textArg(a, 0);
              veska_notify(
                  (text.empty() ? "Your table is waiting: come back for another game!" : text)
                      .c_str());
              return true;
          });
    r.add(notifier, "cancelLocalNotification", "(I)V", [](std::span<const Arg>) { return true; });
    r.add(app, "FireBaseMessage", "(Ljava/lang/String;II)V",
          [](std::span<const Arg>) { return true; });

    r.add(app, "showReview", "()V", [this](std::span<const Arg>) {
        openURL(hosts::kGamePage);
        return true;
    });
    r.add(app, "ShareApp", "()V", [](std::span<const Arg>) {
        veska_share("Play Veska with me", hosts::kGamePage);
        return true;
    });
}

void WebServices::update(double dt) {
    video_.update(dt);
    // Rounding up keeps the last fraction visible: 4.2 seconds left shows 5, and 0.3 shows 1. The
    // page is called only when this whole number changes, not on each frame.
    int seconds = video_.showing() ? static_cast<int>(std::ceil(video_.secondsLeft())) : -1;
    if (seconds != shownSeconds_) {
        shownSeconds_ = seconds;
        veska_video_countdown(seconds);
    }
}

void WebServices::photoChosen(const std::string& path) {
    // The number advances on every attempt, failed ones included, so no two photos in a run share
    // one.
    hosts::ConvertedPhoto photo = hosts::convertPhoto(path, dataDir_ + "/photos", saved_++);
    // The page's file goes whatever the outcome, but only after the conversion has read it.
    std::remove(path.c_str());
    if (photo.unreadable) {
        std::fprintf(stderr, "[photo] %s\n", photo.error.c_str());
        showNotice("That file is not a picture the game can read");
    } else if (photo.saved.empty()) {
        std::fprintf(stderr, "[photo] cannot save the picture: %s\n", photo.error.c_str());
        showNotice("The picture could not be saved");
    } else if (hosts::deliverPhoto(photo)) {
        veska_sync_files();
    }
}

// Searching with rfind from position 0 tests the prefix alone; the match is case-sensitive, and a
// refused link returns false.
bool WebServices::openURL(const std::string& url) {
    // Only web links, in a new tab that cannot reach back into the game's page.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        std::fprintf(stderr, "[host] not opening \"%s\": not a web link\n", url.c_str());
        return false;
    }
    veska_open_link(url.c_str());
    return true;
}

engine::LocalDate WebServices::today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // C counts months from 0 and years from 1900, so 5 March 2024 gives {5, 2, 124}.
    return {local.tm_mday, local.tm_mon, local.tm_year};
}

}  // namespace web
