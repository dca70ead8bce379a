/*
 * Runs one frame, stepping services even while hidden and presenting only after drawing; returns
 * false once the director has ended.
 */
#include "engine/core/frame.h"

#include "engine/core/director.h"

namespace engine {

bool runFrame(double dt, const FrameHost& host) {
    Director& d = Director::shared();
    if (host.services) host.services(dt);
    if (host.shown) {
        d.advance(dt);
        if (host.draw) {
            d.drawFrame();
            if (host.present) host.present();
        }
    }
    return !d.hasEnded();
}

}  // namespace engine
