/*
 * Answers the game's host calls on a desktop. registerWith ties class paths, method names and
 * signatures to small handlers, which pass the work to the video, notice and photo members or
 * start a helper program. update drives whatever takes time: the video, the notice on show, the
 * photo chooser and its worker, and the helpers that have ended. Failures mostly end as a notice
 * in the window or a line on stderr, so the game carries on without the missing desktop feature.
 */
#include "hosts/desktop/services/desktop_services.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <ctime>

#include "hosts/common/host_names.h"
#include "hosts/desktop/services/spawn.h"

namespace desktop {

using engine::bridge::Arg;
using hosts::kGamePage;
using hosts::kHostPackage;

namespace {
// Gives an empty text when the argument is absent or holds another type, so a handler need not
// check what the game passed. intArg does the same with 0.
std::string textArg(std::span<const Arg> args, std::size_t i) {
    if (i < args.size())
        if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    return {};
}
int intArg(std::span<const Arg> args, std::size_t i) {
    if (i < args.size())
        if (const auto* v = std::get_if<std::int32_t>(&args[i])) return *v;
    return 0;
}
}  // namespace

// photos_ keeps a reference to notices_, so notices_ must stay declared before it: members are
// built in that order and destroyed in reverse.
DesktopServices::DesktopServices(const ServiceOptions& options)
    : online_(options.online), video_(options.videoAvailable), photos_(options.dataDir, notices_) {}

// The handlers capture this, so the object must outlive any call made through the registry. The
// signatures are in JNI form: "(Ljava/lang/String;II)V" takes a string and two ints and returns
// nothing, and "()Z" returns a boolean.
void DesktopServices::registerWith(engine::bridge::HostRegistry& r) {
    const std::string pkg = kHostPackage;
    const std::string ad = pkg + "ADActivity", app = pkg + "AppActivity",
                      net = pkg + "Connectivity", notifier = pkg + "NotifyManager",
                      picker = pkg + "ImagePicker";

    // Rewarded videos.
    r.add(ad, "AdsInitialize", "()V", [](std::span<const Arg>) { return true; });
    r.add(ad, "ShowRewardedVideoAd", "()V", [this](std::span<const Arg>) {
        if (!video_.show()) notices_.show("No stand-in video is ready yet");
        return true;
    });
    r.add(ad, "IsRewardedLoaded", "()Z",
          [this](std::span<const Arg>) { return video_.isLoaded(); });
    r.add(ad, "ISREWARDGRANT", "()Z", [this](std::span<const Arg>) { return video_.takeGrant(); });

    // Connectivity.
    r.add(net, "isConnectedToInternet", "()Z", [this](std::span<const Arg>) { return online_; });

    // The photo.
    r.add(picker, "openPhoto", "()V", [this](std::span<const Arg>) {
        photos_.openChooser();
        return true;
    });
    r.add(picker, "openCamera", "()V", [this](std::span<const Arg>) {
        notices_.show("This computer has no camera for the game: choose a picture instead");
        return true;
    });

    // Notifications and the level-tracking message.
    r.add(notifier, "showLocalNotification", "(Ljava/lang/String;II)V",
          [this](std::span<const Arg> a) {
              std::string text = textArg(a, 0);
              // Keeps the text as the game passed it, even when empty; the fallback sentence below
              // goes only to the desktop.
              lastNotification_ = text;
              std::fprintf(stderr, "[host] notification (%d, %d): \"%s\"\n", intArg(a, 1),
                           intArg(a, 2), text.c_str());
              notify(text.empty() ? "Your table is waiting: come back for another game!" : text);
              return true;
          });
    r.add(notifier, "cancelLocalNotification", "(I)V", [](std::span<const Arg> a) {
        std::fprintf(stderr, "[host] notification %d cancelled\n", intArg(a, 0));
        return true;
    });
    r.add(app, "FireBaseMessage", "(Ljava/lang/String;II)V", [](std::span<const Arg> a) {
        std::fprintf(stderr, "[host] level message \"%s\" %d %d\n", textArg(a, 0).c_str(),
                     intArg(a, 1), intArg(a, 2));
        return true;
    });

    // Review and share.
    r.add(app, "showReview", "()V", [this](std::span<const Arg>) {
        openURL(kGamePage);
        return true;
    });
    r.add(app, "ShareApp", "()V", [this](std::span<const Arg>) {
        std::string text = std::string("Play Veska with me: ") + kGamePage;
        // SDL returns 0 on success. Otherwise the notice itself carries the link.
        if (SDL_SetClipboardText(text.c_str()) == 0)
            notices_.show("The game's link is on the clipboard: paste it to share");
        else
            notices_.show(std::string("Share the game: ") + kGamePage);
        return true;
    });
}

// Has to run regularly even when no video or notice is active, since the chooser's answer,
// finished pictures and ended helpers are collected only here.
void DesktopServices::update(double dt) {
    video_.update(dt);
    notices_.update(dt);
    photos_.poll();
    reapDetached();
}

void DesktopServices::toggleOnline() {
    online_ = !online_;
    notices_.show(online_ ? "Online (F2 to go offline)" : "Offline (F2 to go online)");
}

bool DesktopServices::openURL(const std::string& url) {
    // Only web links: the browser opener would also run local files.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        std::fprintf(stderr, "[host] not opening \"%s\": not a web link\n", url.c_str());
        return false;
    }
    // True from launchDetached means only that xdg-open started, not that a page appeared. On
    // failure the notice shows the link for 6 seconds instead of the usual 3, leaving time to read
    // it.
    if (findProgram("xdg-open").empty() || !launchDetached({"xdg-open", url})) {
        notices_.show("Open in your browser: " + url, 6);
        return false;
    }
    notices_.show("Opening " + url + " in your browser");
    return true;
}

engine::LocalDate DesktopServices::today() {
    // The fields are passed on as struct tm counts them, months from 0 and years from 1900: 5
    // March 2024 becomes {5, 2, 124}.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_mday, local.tm_mon, local.tm_year};
}

void DesktopServices::notify(const std::string& text) {
    if (!findProgram("notify-send").empty() &&
        // "--": a text that starts with a dash is a text, not an option.
        launchDetached({"notify-send", "--app-name=Veskaband", "--", "Veskaband", text}))
        return;
    std::fprintf(stderr, "[host] (no desktop notifications) %s\n", text.c_str());
}

}  // namespace desktop
