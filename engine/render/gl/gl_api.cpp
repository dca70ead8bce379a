#include "engine/render/gl/gl_api.h"

namespace engine::gl {

bool loadApi(Api& api, ProcLookup lookup, const char** missing) {
#define VESKA_GL_LOAD(type, name)                          \
    api.name = reinterpret_cast<type>(lookup("gl" #name)); \
    if (!api.name) {                                       \
        if (missing) *missing = "gl" #name;                \
        return false;                                      \
    }
    VESKA_GL_FUNCTIONS(VESKA_GL_LOAD)
#undef VESKA_GL_LOAD
    api.framebuffers = true;
#define VESKA_GL_LOAD_OPTIONAL(type, name)                 \
    api.name = reinterpret_cast<type>(lookup("gl" #name)); \
    api.framebuffers = api.framebuffers && api.name;
    VESKA_GL_FRAMEBUFFER_FUNCTIONS(VESKA_GL_LOAD_OPTIONAL)
#undef VESKA_GL_LOAD_OPTIONAL
    return true;
}

}  // namespace engine::gl
