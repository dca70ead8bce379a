package org.veskaband.host;

import java.util.ArrayList;
import java.util.List;

/**
 * Desktop stand-in bookkeeping: every host method the game calls is written down here as
 * "Class.method(arg,arg)", so a test can read back exactly what crossed the bridge.
 */
public final class HostCalls {
    private static final List<String> calls = new ArrayList<>();
    private static String lastText = "";

    private HostCalls() {}

    static synchronized void record(String entry) {
        calls.add(entry);
    }

    /** Remembers the text argument of the last call that carried one, as Java received it. */
    static synchronized void recordText(String text) {
        lastText = text;
    }

    public static synchronized int count() {
        return calls.size();
    }

    public static synchronized String get(int index) {
        return index >= 0 && index < calls.size() ? calls.get(index) : null;
    }

    public static synchronized String last() {
        return calls.isEmpty() ? null : calls.get(calls.size() - 1);
    }

    public static synchronized String lastText() {
        return lastText;
    }

    /**
     * The code points of the last text argument, e.g. "U+0048 U+1F600": plain ASCII, so a caller
     * can check what Java received without trusting any string conversion of its own.
     */
    public static synchronized String lastTextCodePoints() {
        StringBuilder out = new StringBuilder();
        lastText.codePoints().forEach(cp -> {
            if (out.length() > 0) out.append(' ');
            out.append(String.format("U+%04X", cp));
        });
        return out.toString();
    }

    /** Forgets every recorded call and restores the default answers of all host classes. */
    public static synchronized void reset() {
        calls.clear();
        lastText = "";
        ADActivity.setRewardedLoaded(false);
        ADActivity.setRewardGrant(false);
        Connectivity.setConnected(true);
    }
}
