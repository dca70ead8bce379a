#pragma once
// A window with a GL context through SDL: OpenGL ES 2.0 where the system offers it (the same
// API the browser has), else desktop OpenGL 2.1. Also works with SDL's offscreen video driver
// (SDL_VIDEODRIVER=offscreen, EGL without an X server) for screenshots in tests and tools.
//
// Host-side: the GL renderer never makes a window. A host opens one here and hands the
// renderer this window's GL function lookup; a browser host does the same with its canvas.

#include <memory>
#include <string>

#include "engine/core/application.h"

struct SDL_Window;

namespace hostgl {

struct GlWindowOptions {
    std::string title = "Veskaband";
    int width = 1280, height = 960;
    bool resizable = true;
    bool fullscreen = false;
    bool hidden = false;
    bool vsync = true;
    // Skip OpenGL ES and ask for desktop OpenGL 2.1 straight away (to check that path).
    bool desktopGL = false;
    engine::GLContextAttrs attrs;
};

class SdlGlWindow {
  public:
    // Initialises SDL's video part if needed. nullptr and a one-line *error on failure.
    static std::unique_ptr<SdlGlWindow> open(const GlWindowOptions& options, std::string* error);
    ~SdlGlWindow();
    SdlGlWindow(const SdlGlWindow&) = delete;
    SdlGlWindow& operator=(const SdlGlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    bool isES() const { return es_; }
    void swap();
    // Makes this window's context the current one (when a program has several).
    void makeCurrent();
    // The size of the drawable in pixels (may differ from the window size on dense screens).
    void drawableSize(int& width, int& height) const;
    // Looks up GL functions of the current context.
    static void* lookup(const char* name);

  private:
    SdlGlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
};

}  // namespace hostgl
