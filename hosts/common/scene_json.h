#pragma once
// What a host shows of the running game for tests and tools: every node of the running screen
// (type, picture, text, box on screen, ...) and the settings store, as JSON. The headless
// driver prints them; the browser page hands them to its tests.

#include <string>

namespace hosts {

// {"scene": ..., "stack": [...], "nodes": [...]}: boxes are in design units, y up.
std::string sceneJson();
// {"key": {"type": ..., "value": ...}, ...}
std::string settingsJson();

}  // namespace hosts
