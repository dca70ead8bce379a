#pragma once
// Handing a granted rewarded video to the screen that asked for it. Every screen that offers a
// video keeps a `reward requested` flag (1 from the player's tap until the reward is handled)
// and calls CollectReward with it in each per-frame update:
//
//     if (CollectReward(rewardRequested)) { ...pay... }
//
// A grant reported by the host marks ISREWARDSHOWN; the screen on top clears the mark and pays
// only when it asked (the flag then drops to 0), so a grant pays once, and a grant that nobody
// asked for is dropped.

// True exactly when this screen must pay now; rewardRequested is then 0.
bool CollectReward(int& rewardRequested);
// The same with the host's answer read by the caller (the table reads it through its journal).
bool CollectReward(int& rewardRequested, bool granted);
