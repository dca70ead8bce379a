/*
 * Fills the GL function table by name: a missing required function ends the load with false, while
 * missing framebuffer or program-binary functions just clear a flag. The context must already be
 * current, because the last step queries it.
 */
#include "engine/render/gl/gl_api.h"

#include <string>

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
    // A lookup may answer any name (a dispatch stub), so the formats decide.
    for (const char* suffix : {"OES", ""}) {
        // Both functions are looked up with the same suffix, OES first; a half-found pair is
        // overwritten by the unsuffixed try.
        if (api.GetProgramBinary && api.ProgramBinary) break;
        api.GetProgramBinary = reinterpret_cast<GetProgramBinaryProc>(
            lookup((std::string("glGetProgramBinary") + suffix).c_str()));
        api.ProgramBinary = reinterpret_cast<ProgramBinaryProc>(
            lookup((std::string("glProgramBinary") + suffix).c_str()));
    }
    // Starts at 0 because a rejected query writes nothing, which leaves programBinaries false.
    GLint formats = 0;
    if (api.GetProgramBinary && api.ProgramBinary) {
        api.GetIntegerv(kNumProgramBinaryFormats, &formats);
        api.GetError();  // a context without the extension flags the name
    }
    api.programBinaries = formats > 0;
    return true;
}

}  // namespace engine::gl
