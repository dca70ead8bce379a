// Builds without the GL renderer: --render is not offered.
#include "hosts/headless/driver_render.h"

namespace headless {

bool OffscreenRenderAvailable() {
    return false;
}

std::unique_ptr<OffscreenRender> OffscreenRender::open(int, int, std::string* error) {
    if (error) *error = "this build has no GL renderer (configure with VESKA_DESKTOP=ON)";
    return nullptr;
}

}  // namespace headless
