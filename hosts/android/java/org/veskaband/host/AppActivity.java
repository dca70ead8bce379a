package org.veskaband.host;

/** The application's own services: review prompt, share sheet and level tracking. */
public final class AppActivity {
    private AppActivity() {}

    public static void showReview() {
        HostCalls.record("AppActivity.showReview()");
    }

    public static void ShareApp() {
        HostCalls.record("AppActivity.ShareApp()");
    }

    public static void FireBaseMessage(String text, int first, int second) {
        HostCalls.recordText(text);
        HostCalls.record("AppActivity.FireBaseMessage(" + text + "," + first + "," + second + ")");
    }
}
