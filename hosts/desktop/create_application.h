#pragma once
// What the desktop host needs from the game: its application object, and a recorded game
// played on screen (--replay). The game library implements both; without the game, the host's
// demo scene stands in.

#include <string>

#include "engine/core/application.h"

engine::Application* CreateVeskaApplication();
// Plays a game journal on the table, in step with the frames, once the game has started; false
// with *error when the file cannot be played.
bool WatchVeskaJournal(const std::string& path, std::string* error);
