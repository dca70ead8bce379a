/*
 * Forwards the screens' calls to AdHelper, ShareApp and the host's Connectivity class.
 */
#include "game/platform/custom_class.h"

#include <string>

#include "engine/bridge/bridge.h"
#include "game/platform/ad_helper.h"
#include "game/platform/device_services.h"
#include "game/platform/host_class.h"

void CustomClass::init() {
    AdHelper::InitializeAds();
}

void CustomClass::ShowAdmobRewarded() {
    if (AdHelper::IsRewardedLoaded()) AdHelper::ShowRewardedAd();
}

bool CustomClass::ISVIDEOLOADED() {
    return AdHelper::IsRewardedLoaded();
}

void CustomClass::ShareAppNow() {
    ShareApp();
}

// The class path is built on the first call and kept, so HostPackagePath must be set before then;
// a later change is not picked up here.
bool CustomClass::IsConnectedToInternet() {
    // Asked every frame: named once.
    static const engine::bridge::StaticCall call(HostClass("Connectivity"), "isConnectedToInternet",
                                                 "()Z");
    return call.callBool();
}
