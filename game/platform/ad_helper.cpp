#include "game/platform/ad_helper.h"

#include <optional>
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

namespace {

// These two are asked every frame: named once per thread, and again only when `ClassName`
// names another class.
bool AskEveryFrame(std::optional<bridge::StaticCall>& call, const char* method) {
    if (!call || call->classPath() != ClassName) call.emplace(ClassName, method, "()Z");
    return call->callBool();
}

}  // namespace

bool AdHelper::IsRewardedLoaded() {
    thread_local std::optional<bridge::StaticCall> call;
    return AskEveryFrame(call, "IsRewardedLoaded");
}

bool AdHelper::GetReward() {
    thread_local std::optional<bridge::StaticCall> call;
    return AskEveryFrame(call, "ISREWARDGRANT");
}
