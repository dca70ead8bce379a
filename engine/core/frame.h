#pragma once
// One frame of a running game, the same for every host: the desktop window's loop, the headless
// game's stepping (driver, simulator, tests) and a browser's main loop all call runFrame.
//
// First the host's own services move on by dt (a video's countdown, connectivity polls), then
// the director advances by dt (the scene change asked for, per-frame updates, then timers and
// action ends at their exact moments), then the scene is drawn through the director's renderer
// and the host presents it. A host whose window is hidden or minimised runs only its services:
// the game's time stands still and nothing is drawn.

#include <functional>

namespace engine {

struct FrameHost {
    // Moves the host's services on by dt; may be empty.
    std::function<void(double dt)> services;
    // Shows what was just drawn (swaps the window's buffers); may be empty.
    std::function<void()> present;
    // False while the window is hidden or minimised.
    bool shown = true;
    // Draws the frame. Headless stepping leaves it off: nothing looks at a frame between the
    // queries that draw one themselves.
    bool draw = true;
};

// One frame of dt seconds on the current engine context. False once the game asked to end,
// when the host leaves its loop.
bool runFrame(double dt, const FrameHost& host);

}  // namespace engine
