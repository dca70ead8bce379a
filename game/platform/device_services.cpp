/*
 * Sends the review and share requests to static methods of the host's AppActivity; no result comes
 * back.
 */
#include "game/platform/device_services.h"

#include "engine/bridge/bridge.h"
#include "game/platform/host_class.h"

void showReview() {
    engine::bridge::callStaticVoid(HostClass("AppActivity"), "showReview", "()V");
}

void ShareApp() {
    engine::bridge::callStaticVoid(HostClass("AppActivity"), "ShareApp", "()V");
}
