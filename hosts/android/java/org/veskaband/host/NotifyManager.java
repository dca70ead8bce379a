package org.veskaband.host;

/** Local notifications. The two integers mean what the host decides; they arrive unchanged. */
public final class NotifyManager {
    private NotifyManager() {}

    public static void showLocalNotification(String text, int first, int second) {
        HostCalls.recordText(text);
        HostCalls.record("NotifyManager.showLocalNotification(" + text + "," + first + "," + second
                + ")");
    }

    public static void cancelLocalNotification(int id) {
        HostCalls.record("NotifyManager.cancelLocalNotification(" + id + ")");
    }
}
