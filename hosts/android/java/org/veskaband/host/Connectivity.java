package org.veskaband.host;

/** Whether the device is online. The desktop stand-in is online unless told otherwise. */
public final class Connectivity {
    private static volatile boolean connected = true;

    private Connectivity() {}

    public static boolean isConnectedToInternet() {
        HostCalls.record("Connectivity.isConnectedToInternet()");
        return connected;
    }

    public static void setConnected(boolean online) {
        connected = online;
    }
}
