/*
 * Opens an SDL window with a GL context and gives the renderer what it needs of it: a function
 * lookup, the drawable size and the swap. The opener tries an ES 2.0 context first and a desktop
 * 2.1 one next, and returns an object only when both window and context exist, with that context
 * made current. The object owns both and frees them in its destructor.
 */
#include "hosts/gl_window/sdl_gl_window.h"

#include <SDL2/SDL.h>

namespace hostgl {

namespace {

// The reset comes first, so a second attempt starts from SDL's defaults and not from what the
// first one set. The attributes must be set before SDL_CreateWindow, which chooses the window's
// pixel format by them.
void setAttributes(const engine::GLContextAttrs& a, bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.multisampling ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.multisampling ? 4 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
}

}  // namespace

std::unique_ptr<SdlGlWindow> SdlGlWindow::open(const GlWindowOptions& options, std::string* error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    std::unique_ptr<SdlGlWindow> w(new SdlGlWindow);
    std::string lastError;
    for (bool es : {true, false}) {
        if (es && options.desktopGL) continue;
        setAttributes(options.attrs, es);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!w->window_) {
            lastError = SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->es_ = es;
            break;
        }
        lastError = SDL_GetError();
        // This window was made for the attributes of this attempt, so the next attempt needs a new
        // one. The null keeps the destructor from destroying it a second time when no attempt
        // succeeds.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        if (error) *error = "cannot create a GL context: " + lastError;
        return nullptr;
    }
    // The swap interval applies to the current context, so the context is made current before it
    // is set.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Adaptive vsync first (late frames tear instead of halving the rate), then plain vsync.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

// Both pointers are null when open gave up. Otherwise the context goes first, while its window
// still exists.
SdlGlWindow::~SdlGlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

void SdlGlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

void SdlGlWindow::makeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void SdlGlWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void* SdlGlWindow::lookup(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace hostgl
