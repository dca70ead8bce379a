/*
 * Stands in for the phone: handlers in a registry answer the game's bridge calls from public
 * fields that a tool can change between calls. The constructor fills the registry, install() puts
 * it and this object in place for the engine, and takeCallsJson() drains what was recorded. Links
 * take the same route, since openURL() sends them through the bridge.
 */
#include "hosts/headless/scripted_host.h"

#include <cstdio>
#include <ctime>

#include "engine/bridge/bridge.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "hosts/common/scene_json.h"

namespace headless {

using engine::bridge::Arg;

ScriptedHost::ScriptedHost(bool recordCalls)
    : registry_(recordCalls ? engine::bridge::HostRegistry::kKeepForTools : 0) {
    // The day is read once and stays put until a tool sets another. The numbers keep the C
    // library's counting, months from 0 and years from 1900: 5 March 2024 gives 5, 2, 124.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    date = {local.tm_mday, local.tm_mon, local.tm_year};

    const std::string pkg = HostPackagePath;
    auto nothing = [](std::span<const Arg>) { return false; };
    // The handler reads the field when called, so a change counts from the next call on. It holds
    // this object's address, so the object must stay where it was built.
    registry_.add(pkg + "Connectivity", "isConnectedToInternet", "()Z",
                  [this](std::span<const Arg>) { return online; });
    registry_.add(pkg + "ADActivity", "AdsInitialize", "()V", nothing);
    registry_.add(pkg + "ADActivity", "ShowRewardedVideoAd", "()V", nothing);
    registry_.add(pkg + "ADActivity", "IsRewardedLoaded", "()Z",
                  [this](std::span<const Arg>) { return videoReady; });
    // Asking uses the grant up: with grantPending set, two calls in a row give true, then false.
    registry_.add(pkg + "ADActivity", "ISREWARDGRANT", "()Z", [this](std::span<const Arg>) {
        bool granted = grantPending;
        grantPending = false;
        return granted;
    });
    registry_.add(pkg + "ImagePicker", "openPhoto", "()V", nothing);
    registry_.add(pkg + "ImagePicker", "openCamera", "()V", nothing);
    registry_.add(pkg + "NotifyManager", "showLocalNotification", "(Ljava/lang/String;II)V",
                  nothing);
    registry_.add(pkg + "NotifyManager", "cancelLocalNotification", "(I)V", nothing);
    registry_.add(pkg + "AppActivity", "showReview", "()V", nothing);
    registry_.add(pkg + "AppActivity", "ShareApp", "()V", nothing);
    registry_.add(pkg + "AppActivity", "FireBaseMessage", "(Ljava/lang/String;II)V", nothing);
    // Links the game opens through the platform are recorded beside the host calls.
    registry_.add("platform", "openURL", "(Ljava/lang/String;)V", nothing);
}

ScriptedHost::~ScriptedHost() {
    uninstall();
}

void ScriptedHost::install() {
    engine::bridge::setBackend(&registry_);
    engine::Application::setHostServices(this);
}

void ScriptedHost::uninstall() {
    // Each slot is cleared only while it still points here, so a host installed later keeps its
    // place when this one goes.
    if (engine::bridge::backend() == &registry_) engine::bridge::setBackend(nullptr);
    if (&engine::Application::host() == this) engine::Application::setHostServices(nullptr);
}

bool ScriptedHost::deliverPhoto(const std::string& path) {
    return engine::bridge::deliverNativeCallback(HostPackagePath + "ImagePicker", "onImageSaved",
                                                 path);
}

bool ScriptedHost::openURL(const std::string& url) {
    // The link lands in this registry's record only while the registry is the backend, hence after
    // install().
    engine::bridge::callStaticVoid("platform", "openURL", "(Ljava/lang/String;)V",
                                   std::vector<Arg>{url});
    return true;
}

std::string JsonQuote(const std::string& s) {
    return hosts::jsonQuote(s);
}

std::vector<std::string> ScriptedHost::takeCallsJson() {
    std::vector<std::string> out;
    for (const auto& call : registry_.takeCalls()) {
        std::string args = "[";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            if (i) args += ", ";
            if (auto* n = std::get_if<std::int32_t>(&call.args[i])) {
                args += std::to_string(*n);
            } else {
                // Whatever is not a 32-bit integer must be a string, or std::get throws. Arguments
                // 7 and Hi come out as [7, "Hi"].
                args += JsonQuote(std::get<std::string>(call.args[i]));
            }
        }
        args += "]";
        out.push_back(
            "{\"class\": " + JsonQuote(call.classPath) + ", \"method\": " + JsonQuote(call.method) +
            ", \"signature\": " + JsonQuote(call.signature) + ", \"args\": " + args + "}");
    }
    return out;
}

}  // namespace headless
