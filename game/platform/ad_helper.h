#pragma once
// Rewarded videos: static methods of the host's ad class, the class named by `ClassName`.
// A method the host does not have is skipped; a query then answers false.

class AdHelper {
  public:
    static void InitializeAds();
    static void ShowRewardedAd();
    // A video is ready to be shown at once.
    static bool IsRewardedLoaded();
    // The player watched the last video to the end. The host answers true once per video.
    static bool GetReward();
};
