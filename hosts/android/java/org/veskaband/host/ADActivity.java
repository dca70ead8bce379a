package org.veskaband.host;

/**
 * Rewarded videos. The desktop stand-in shows nothing; it answers what it was told to answer.
 */
public final class ADActivity {
    private static volatile boolean rewardedLoaded = false;
    private static volatile boolean rewardGrant = false;

    private ADActivity() {}

    public static void AdsInitialize() {
        HostCalls.record("ADActivity.AdsInitialize()");
    }

    public static void ShowRewardedVideoAd() {
        HostCalls.record("ADActivity.ShowRewardedVideoAd()");
    }

    public static boolean IsRewardedLoaded() {
        HostCalls.record("ADActivity.IsRewardedLoaded()");
        return rewardedLoaded;
    }

    public static boolean ISREWARDGRANT() {
        HostCalls.record("ADActivity.ISREWARDGRANT()");
        return rewardGrant;
    }

    public static void setRewardedLoaded(boolean loaded) {
        rewardedLoaded = loaded;
    }

    public static void setRewardGrant(boolean granted) {
        rewardGrant = granted;
    }
}
