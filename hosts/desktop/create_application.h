#pragma once
// The one thing the desktop host needs from the game: its application object. The game
// library implements it; without the game, the host's demo scene stands in.

#include "engine/core/application.h"

engine::Application* CreateVeskaApplication();
