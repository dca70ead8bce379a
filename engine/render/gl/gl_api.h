#pragma once
// The OpenGL ES 2.0 functions the renderer uses, loaded through the host's lookup function
// (SDL on the desktop). The same subset exists in desktop GL 2.1 and in WebGL 1, so one table
// serves every context we create.

#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>

namespace engine::gl {

#define VESKA_GL_FUNCTIONS(X)                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)           \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                             \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLCLEARSTENCILPROC, ClearStencil)                       \
    X(PFNGLCOLORMASKPROC, ColorMask)                             \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                       \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLFINISHPROC, Finish)                                   \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLGETERRORPROC, GetError)                               \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLSTENCILFUNCPROC, StencilFunc)                         \
    X(PFNGLSTENCILMASKPROC, StencilMask)                         \
    X(PFNGLSTENCILOPPROC, StencilOp)                             \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                     \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                             \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                             \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVIEWPORTPROC, Viewport)

// Framebuffer objects, for copying one texture into another; the renderer does without them
// where a desktop GL 2.1 context lacks them.
#define VESKA_GL_FRAMEBUFFER_FUNCTIONS(X)                      \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)           \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)         \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)

// A linked program as the driver's own bytes, and back (ES 2.0's extension, desktop GL 4.1);
// used only where the context names at least one format for them.
using GetProgramBinaryProc = void (*)(GLuint program, GLsizei size, GLsizei* length,
                                      GLenum* format, void* binary);
using ProgramBinaryProc = void (*)(GLuint program, GLenum format, const void* binary,
                                   GLint length);
constexpr GLenum kNumProgramBinaryFormats = 0x87FE;
constexpr GLenum kProgramBinaryLength = 0x8741;

struct Api {
#define VESKA_GL_MEMBER(type, name) type name = nullptr;
    VESKA_GL_FUNCTIONS(VESKA_GL_MEMBER)
    VESKA_GL_FRAMEBUFFER_FUNCTIONS(VESKA_GL_MEMBER)
#undef VESKA_GL_MEMBER
    bool framebuffers = false;  // every framebuffer function was found
    GetProgramBinaryProc GetProgramBinary = nullptr;
    ProgramBinaryProc ProgramBinary = nullptr;
    bool programBinaries = false;  // both found, and the context has a format for them
};

using ProcLookup = void* (*)(const char* name);

// Fills the table from the current context; false (and the missing name in *missing) when a
// function the renderer cannot do without is absent.
bool loadApi(Api& api, ProcLookup lookup, const char** missing = nullptr);

}  // namespace engine::gl
