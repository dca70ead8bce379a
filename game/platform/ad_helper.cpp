#include "game/platform/ad_helper.h"

#include "engine/bridge/bridge.h"
#include "game/app/globals.h"

namespace bridge = engine::bridge;

void AdHelper::InitializeAds() {
    bridge::callStaticVoid(ClassName, "AdsInitialize", "()V");
}

void AdHelper::ShowRewardedAd() {
    bridge::callStaticVoid(ClassName, "ShowRewardedVideoAd", "()V");
}

bool AdHelper::IsRewardedLoaded() {
    return bridge::callStaticBool(ClassName, "IsRewardedLoaded", "()Z");
}

bool AdHelper::GetReward() {
    return bridge::callStaticBool(ClassName, "ISREWARDGRANT", "()Z");
}
