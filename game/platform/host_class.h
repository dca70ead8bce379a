#pragma once
// Class paths of the host application's classes: its package path followed by the class name.

#include <string>

#include "game/app/globals.h"

inline std::string HostClass(const char* name) {
    return HostPackagePath + name;
}
