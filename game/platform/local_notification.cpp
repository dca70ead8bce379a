/*
 * Packs arguments for the host's notification and tracking methods and sends them through the
 * bridge. Each signature must match its args array in count, order and type:
 * (Ljava/lang/String;II)V takes a string, then two ints, and returns nothing.
 */
#include "game/platform/local_notification.h"

#include "engine/bridge/bridge.h"
#include "game/platform/host_class.h"

namespace bridge = engine::bridge;

void LocalNotification::show(const std::string& text, int first, int second) {
    const bridge::Arg args[] = {text, first, second};
    bridge::callStaticVoid(HostClass("NotifyManager"), "showLocalNotification",
                           "(Ljava/lang/String;II)V", args);
}

void LocalNotification::cancel(int id) {
    const bridge::Arg args[] = {id};
    bridge::callStaticVoid(HostClass("NotifyManager"), "cancelLocalNotification", "(I)V", args);
}

// Takes the same arguments as show() but goes to AppActivity, not NotifyManager.
void LocalNotification::LevelTrack(const std::string& text, int first, int second) {
    const bridge::Arg args[] = {text, first, second};
    bridge::callStaticVoid(HostClass("AppActivity"), "FireBaseMessage", "(Ljava/lang/String;II)V",
                           args);
}
