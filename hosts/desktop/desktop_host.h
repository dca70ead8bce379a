#pragma once
// The desktop program: one SDL window with a GL context, the game's application object, the
// frame loop, input (mouse as the one touch, Escape as the back key, typing for name fields),
// minimising as going to the background, audio and the host services.

#include "hosts/desktop/options.h"

namespace desktop {

// Runs until the window closes or the game ends; the process exit code.
int runDesktop(const Options& options);

// Starts or stops the system's text input (the on-screen keyboard's place on a phone). The
// text field's keyboard hook calls it when a field takes or gives up the keyboard.
void SetDesktopTextInput(bool attached);

}  // namespace desktop
