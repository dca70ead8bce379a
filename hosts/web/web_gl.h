#pragma once
// WebGL functions by name, for the GL renderer's function table: the browser has no lookup of
// its own, so the table points at the functions the compiler's WebGL layer links.

namespace web {

void* lookupGl(const char* name);

}  // namespace web
