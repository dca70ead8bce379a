#include "game/platform/ad_helper.h"

#include <string>

#include "engine/bridge/bridge.h"
#include "game/app/globals.h"

namespace bridge = engine::bridge;

void AdHelper::InitializeAds() {
    bridge::callStaticVoid(ClassName, "AdsInitialize", "()V");
}

void AdHelper::ShowRewardedAd() {
    bridge::callStaticVoid(ClassName, "ShowRewardedVideoAd", "()V");
}

// These two are asked every frame: their names are made once.
bool AdHelper::IsRewardedLoaded() {
    static const std::string method = "IsRewardedLoaded", signature = "()Z";
    return bridge::callStaticBool(ClassName, method, signature);
}

bool AdHelper::GetReward() {
    static const std::string method = "ISREWARDGRANT", signature = "()Z";
    return bridge::callStaticBool(ClassName, method, signature);
}
