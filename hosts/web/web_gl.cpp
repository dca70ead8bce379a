#include "hosts/web/web_gl.h"

#include <GLES2/gl2.h>  // with prototypes: these are the functions linked

#include <cstring>

#undef GL_GLES_PROTOTYPES
#include "engine/render/gl/gl_api.h"

namespace web {

void* lookupGl(const char* name) {
#define VESKA_GL_FIND(type, fn) \
    if (std::strcmp(name, "gl" #fn) == 0) return reinterpret_cast<void*>(&gl##fn);
    VESKA_GL_FUNCTIONS(VESKA_GL_FIND)
#undef VESKA_GL_FIND
    return nullptr;
}

}  // namespace web
