/*
 * Holds one message and its remaining time; a new message replaces the old one at once.
 */
#include "hosts/desktop/services/notices.h"

#include <cstdio>

namespace desktop {

void Notices::show(const std::string& text, double seconds) {
    std::fprintf(stderr, "[host] %s\n", text.c_str());
    text_ = text;
    left_ = seconds;
    ++revision_;
}

void Notices::update(double dt) {
    if (left_ <= 0) return;
    left_ -= dt;
    // Runs once per message, so expiry bumps the revision once.
    if (left_ <= 0) {
        text_.clear();
        ++revision_;
    }
}

}  // namespace desktop
