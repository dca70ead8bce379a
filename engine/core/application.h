#pragma once
// The application object the host creates: start-up, background and foreground callbacks, and
// the services only the host can give (opening a link, the local date).

#include <string>
#include <vector>

namespace engine {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    bool multisampling = false;
};

struct LocalDate {
    int dayOfMonth = 1;  // 1..31
    int month = 0;       // 0..11, January = 0
    int yearsSince1900 = 100;
};

// What a host offers besides drawing and input.
class HostServices {
  public:
    virtual ~HostServices() = default;
    virtual bool openURL(const std::string& url) = 0;
    virtual LocalDate today() = 0;
};

class Application {
  public:
    Application();
    virtual ~Application();
    // The application of the current engine context: the last one made in it.
    static Application* shared();

    virtual void initGLContextAttrs() {}
    // The pictures the first screen shows that take long to decode, the slowest first: a host
    // may have them decoded while it opens its window (asset folders known, no screen built).
    virtual std::vector<std::string> firstPictures() const { return {}; }
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    void setGLContextAttrs(const GLContextAttrs& a) { attrs_ = a; }
    const GLContextAttrs& glContextAttrs() const { return attrs_; }

    // Host services, per engine context: a host installs its own; the default opens nothing
    // and reads the clock.
    static void setHostServices(HostServices* services);
    static HostServices& host();
    bool openURL(const std::string& url) { return host().openURL(url); }

  private:
    GLContextAttrs attrs_;
};

}  // namespace engine
