/*
 * Turns a host grant into at most one payment, by way of the shared mark ISREWARDSHOWN.
 */
#include "game/platform/reward.h"

#include "game/app/globals.h"
#include "game/platform/ad_helper.h"

bool CollectReward(int& rewardRequested) {
    return CollectReward(rewardRequested, AdHelper::GetReward());
}

bool CollectReward(int& rewardRequested, bool granted) {
    if (granted) ISREWARDSHOWN = true;
    // A mark that was already set pays too, even when granted is false.
    if (!ISREWARDSHOWN) return false;
    // Cleared before the request is checked, so an unrequested grant cannot pay for a later tap.
    ISREWARDSHOWN = false;
    if (rewardRequested != 1) return false;  // nothing asked for here: the grant is dropped
    rewardRequested = 0;
    return true;
}
