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
// A JSON string literal of the text; bytes that are not UTF-8 (a damaged or hand-made store)
// print as U+FFFD, so the JSON is always UTF-8.
std::string jsonQuote(const std::string& text);

}  // namespace hosts
