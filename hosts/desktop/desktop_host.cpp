#include "hosts/desktop/desktop_host.h"

#include <SDL2/SDL.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/bridge/bridge.h"
#include "engine/bridge/host_registry.h"
#include "engine/context/context.h"
#include "engine/core/director.h"
#include "engine/core/frame.h"
#include "engine/core/texture.h"
#include "engine/io/file_utils.h"
#include "engine/io/image.h"
#include "engine/random/random.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/storage/folder_lock.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/text_field.h"
#include "hosts/common/video_pause.h"
#include "hosts/desktop/create_application.h"
#include "hosts/desktop/host_overlay.h"
#include "hosts/desktop/script.h"
#include "hosts/desktop/sdl_audio.h"
#include "hosts/desktop/services/desktop_services.h"
#include "hosts/gl_window/large_page_heap.h"
#include "hosts/gl_window/sdl_gl_window.h"

namespace desktop {

using namespace engine;
using namespace hostgl;

void SetDesktopTextInput(bool attached) {
    if (!attached) {
        SDL_StopTextInput();
        return;
    }
    // Input methods place their candidate list by the field: its box in window points.
    SDL_Window* window = SDL_GetKeyboardFocus();
    TextField* field = TextField::focused();
    if (window && field) {
        Director& d = Director::shared();
        Size design = d.getDesignResolution();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (design.width > 0 && design.height > 0) {
            Rect box = field->nodeToWorldTransform().applyToRect(field->touchRect());
            float sx = static_cast<float>(ww) / design.width;
            float sy = static_cast<float>(wh) / design.height;
            SDL_Rect r{static_cast<int>(box.minX() * sx),
                       static_cast<int>((design.height - box.maxY()) * sy),
                       static_cast<int>(box.size.width * sx),
                       static_cast<int>(box.size.height * sy)};
            SDL_SetTextInputRect(&r);
        }
    }
    SDL_StartTextInput();
}

namespace {

// The SDL key a `press` word stands for.
SDL_Keycode SdlKeyFor(const std::string& word) {
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') return SDLK_0 + (word[0] - '0');
    if (word == "escape") return SDLK_ESCAPE;
    if (word == "f2") return SDLK_F2;
    if (word == "enter") return SDLK_RETURN;
    if (word == "left") return SDLK_LEFT;
    if (word == "right") return SDLK_RIGHT;
    if (word == "up") return SDLK_UP;
    if (word == "down") return SDLK_DOWN;
    return SDLK_BACKSPACE;
}

// The game's key for an SDL key of keyboard play; Other for the rest.
KeyCode PlayKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        default:
            break;
    }
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (sym - SDLK_0));
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit1) + (sym - SDLK_KP_1));
    if (sym == SDLK_KP_0) return KeyCode::Digit0;
    return KeyCode::Other;
}

// The cores this process may run on, at least one.
int UsableCores() {
#if defined(__linux__)
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::string assetDirFor(const Options& o) {
    if (!o.assetDir.empty()) return o.assetDir;
    if (const char* env = std::getenv("VESKA_ASSET_DIR"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path().parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return VESKA_DEFAULT_ASSET_DIR;
}

bool saveShot(const GlRenderer& renderer, const std::string& file) {
    std::string error;
    if (encodePng(renderer.screenshot(), file, &error)) {
        FrameStats s = renderer.lastFrame();
        std::fprintf(stderr, "[host] frame saved as %s (%zu quads, %zu draw calls, %zu clips)\n",
                     file.c_str(), s.quads, s.drawCalls, s.clips);
        return true;
    }
    std::fprintf(stderr, "veska: cannot save the frame: %s\n", error.c_str());
    return false;
}

class Host {
  public:
    explicit Host(const Options& o) : options_(o) { context_.makeCurrent(); }
    ~Host() {
        if (scratchDir_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(scratchDir_, ec);
    }
    int run();

  private:
    bool setUp();
    void handle(const SDL_Event& e);
    Vec2 toDesign(int x, int y) const;
    void resized();
    void background(bool minimised);
    bool runScript(double& dt);
    void pushClick(int x, int y);
    void pushKey(int key);
    void pushText(const std::string& text);
    void quit() { quit_ = true; }

    Options options_;
    engine::Context context_;  // the game's engine: made first, goes last
    FolderLock dataLock_;      // held for the whole run
    std::unique_ptr<SdlGlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<DesktopServices> services_;
    std::unique_ptr<HostOverlay> overlay_;
    std::unique_ptr<SdlAudio> audio_;
    bridge::HostRegistry registry_;
    std::unique_ptr<Application> app_;
    std::vector<script::Command> script_;
    std::size_t scriptAt_ = 0;
    long scriptFrames_ = 0;  // frames left of a script's wait
    bool quit_ = false;
    bool minimised_ = false;
    hosts::VideoPause videoPause_;
    bool mouseDown_ = false;
    int exitCode_ = 0;
    std::string scratchDir_;  // a replay's own data folder, removed at the end
};

bool Host::setUp() {
    if (!options_.script.empty()) {
        std::string error;
        auto script = loadScript(options_.script, &error);
        if (!script) {
            std::fprintf(stderr, "veska: %s\n", error.c_str());
            exitCode_ = 2;
            return false;
        }
        script_ = std::move(*script);
    }

    // A replay plays on a folder of its own: the player's store, coins and journals stay as they
    // are.
    if (!options_.replay.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "veska-replay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "veska: cannot make a folder for the replay\n");
            exitCode_ = 1;
            return false;
        }
        scratchDir_ = pattern;
        options_.dataDir = pattern;
    }

    // Files: pictures and sounds from the asset folder, the store and photos in the data folder.
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    FileUtils& files = FileUtils::shared();
    files.setApplicationName("veska");
    files.setSearchPaths({assetDirFor(options_)});
    if (!files.setWritablePath(options_.dataDir)) {
        std::fprintf(stderr, "veska: cannot use the data folder %s\n", options_.dataDir.c_str());
        exitCode_ = 1;
        return false;
    }
    // One game per data folder: a second one would race the first one's saves. It says so and
    // stops rather than running on a store it cannot save (the first one's saves would be
    // lost to it, or its own to the first).
    std::string why;
    if (!dataLock_.acquire(options_.dataDir, &why)) {
        std::fprintf(stderr, "veska: %s; close it first, or give this one its own --data-dir\n",
                     why.c_str());
        exitCode_ = 1;
        return false;
    }
    SettingsStore::shared().open(
        (std::filesystem::path(options_.dataDir) / "settings.veska").string());
    if (options_.seed) Random::shared().seed(*options_.seed);

    ServiceOptions so;
    so.dataDir = options_.dataDir;
    so.online = !options_.offline;
    so.videoAvailable = !options_.noVideo;
    services_ = std::make_unique<DesktopServices>(so);
    services_->registerWith(registry_);
    bridge::setBackend(&registry_);
    Application::setHostServices(services_.get());
    // The video takes the whole window: the game and its sounds wait.
    videoPause_.attach(services_->video(), [this] { return minimised_; });

    audio_ = std::make_unique<SdlAudio>();
    setAudio(audio_.get());

    app_.reset(CreateVeskaApplication());
    app_->initGLContextAttrs();

    // The default 2048 pages: the table draws in 3 calls mid-deal, and a 4096 page would take
    // 64 MB (and its clearing) before the first frame. The linked shader program is kept in the
    // data folder, so later starts load it rather than compile it.
    GlRenderer::Options ro;
    ro.programFile = (std::filesystem::path(options_.dataDir) / "gl-program.cache").string();
    // Opening the window and its GL context takes tens of milliseconds, most of them loading
    // the driver. Where another core is free, the decode worker meanwhile decodes the first
    // screen's large pictures as the renderer will upload them. (On one core it would only
    // take turns with the window and hold the pixels longer: the first frame decodes them.)
    std::vector<Ptr<Texture>> early;
    if (UsableCores() > 1)
        for (const std::string& name : app_->firstPictures()) {
            Texture* picture = TextureCache::shared().get(name);
            GlRenderer::decodeAheadFor(ro, *picture);
            early.emplace_back(picture);
        }

    GlWindowOptions wo;
    wo.title = "Veskaband";
    wo.width = options_.width;
    wo.height = options_.height;
    wo.fullscreen = options_.fullscreen;
    wo.hidden = options_.hidden;
    wo.attrs = app_->glContextAttrs();
    std::string error;
    window_ = SdlGlWindow::open(wo, &error);
    if (!window_) {
        std::fprintf(stderr, "veska: %s\n", error.c_str());
        exitCode_ = 1;
        return false;
    }
    renderer_ = GlRenderer::create(&SdlGlWindow::lookup, &error, ro);
    if (!renderer_) {
        std::fprintf(stderr, "veska: %s\n", error.c_str());
        exitCode_ = 1;
        return false;
    }
    for (const Ptr<Texture>& picture : early) renderer_->preparePicture(*picture);  // kept for it
    overlay_ = std::make_unique<HostOverlay>(*renderer_, *services_);

    int w = 0, h = 0;
    window_->drawableSize(w, h);
    renderer_->setViewport(w, h);
    Director& d = Director::shared();
    d.createView("Veskaband", {static_cast<float>(w), static_cast<float>(h)});
    d.setRenderer(overlay_.get());

    // Name fields take the keyboard through the text field's hook; nothing types until then.
    SDL_StopTextInput();
    TextField::setKeyboardHook(SetDesktopTextInput);

    if (!app_->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "veska: the game did not start\n");
        exitCode_ = 1;
        return false;
    }
    if (!options_.replay.empty()) {
        std::string problem;
        if (!WatchVeskaJournal(options_.replay, &problem)) {
            std::fprintf(stderr, "veska: cannot replay %s: %s\n", options_.replay.c_str(),
                         problem.c_str());
            exitCode_ = 2;
            return false;
        }
    }
    return true;
}

Vec2 Host::toDesign(int x, int y) const {
    // Mouse positions are in window points; the frame is in drawable pixels.
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_->window(), &ww, &wh);
    window_->drawableSize(dw, dh);
    Vec2 pixel{
        static_cast<float>(x) * static_cast<float>(dw) / static_cast<float>(std::max(1, ww)),
        static_cast<float>(y) * static_cast<float>(dh) / static_cast<float>(std::max(1, wh))};
    return Director::shared().frameToDesign(pixel);
}

void Host::resized() {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    renderer_->setViewport(w, h);
    Director::shared().setFrameSize({static_cast<float>(w), static_cast<float>(h)});
}

void Host::background(bool minimised) {
    if (minimised == minimised_) return;
    minimised_ = minimised;
    if (minimised) {
        app_->applicationDidEnterBackground();
    } else {
        app_->applicationWillEnterForeground();
        videoPause_.foreground();  // coming back into a running video: the game still waits
    }
}

void Host::handle(const SDL_Event& e) {
    Director& d = Director::shared();
    hosts::RewardedVideo& video = services_->video();
    switch (e.type) {
        case SDL_QUIT:
            quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    resized();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    if (!options_.hidden) background(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    background(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (video.showing()) {
                Size design = d.getDesignResolution();
                if (overlay_->closeButton(design).contains(toDesign(e.button.x, e.button.y)))
                    video.closeEarly();
                break;
            }
            mouseDown_ = true;
            d.touchDown(toDesign(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && !video.showing()) d.touchMove(toDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            d.touchUp(toDesign(e.button.x, e.button.y));
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat && !video.showing())
                d.keyPressed(KeyCode::Back);
            if (e.key.keysym.sym == SDLK_F2 && !e.key.repeat) services_->toggleOnline();
            if (TextField* field = TextField::focused()) {
                if (e.key.keysym.sym == SDLK_BACKSPACE) field->deleteBackward();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    field->insertText("\n");
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE) {
                if (video.showing())
                    video.closeEarly();
                else
                    d.keyReleased(KeyCode::Back);
            } else if (!video.showing() && !TextField::focused()) {
                // Keyboard play: arrows, Enter and the digits go to the game, which acts on
                // them when the player turned keyboard play on.
                const KeyCode key = PlayKey(e.key.keysym.sym);
                if (key != KeyCode::Other) {
                    d.keyPressed(key);
                    d.keyReleased(key);
                }
            }
            break;
        case SDL_TEXTINPUT:
            // Finished text, also what an input method composed.
            if (TextField* field = TextField::focused()) field->insertText(e.text.text);
            break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                services_->photos().importFile(e.drop.file);
                SDL_free(e.drop.file);
            }
            break;
        default:
            break;
    }
}

// Script input that takes the same way as a person's: into SDL's event queue.
void Host::pushClick(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(window_->window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void Host::pushKey(int key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window_->window());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void Host::pushText(const std::string& text) {
    // Text events carry a few bytes each; cut between UTF-8 characters.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t n = std::min<std::size_t>(text.size() - at, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
            --n;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(window_->window());
        std::memcpy(e.text.text, text.data() + at, n);
        SDL_PushEvent(&e);
        at += n;
    }
}

// Runs script commands until one needs frames to pass. False when the script is over.
bool Host::runScript(double& dt) {
    dt = 1.0 / 60;
    if (scriptFrames_ > 0) {
        --scriptFrames_;
        return true;
    }
    Director& d = Director::shared();
    while (scriptAt_ < script_.size()) {
        const script::Command& c = script_[scriptAt_++];
        Vec2 p{static_cast<float>(c.x), static_cast<float>(c.y)};
        switch (c.word) {
            case script::Word::Wait:
                scriptFrames_ = std::max(0L, static_cast<long>(c.x * 60 + 0.5) - 1);
                if (c.x > 0) return true;
                break;
            case script::Word::Tap:
                d.touchDown(p);
                d.touchUp(p);
                break;
            case script::Word::TouchDown:
                d.touchDown(p);
                break;
            case script::Word::TouchMove:
                d.touchMove(p);
                break;
            case script::Word::TouchUp:
                d.touchUp(p);
                break;
            case script::Word::Back:
                d.keyPressed(KeyCode::Back);
                d.keyReleased(KeyCode::Back);
                break;
            case script::Word::Pause:
                background(true);
                break;
            case script::Word::Resume:
                background(false);
                break;
            case script::Word::Online:
                if (services_->online() != c.on) services_->toggleOnline();
                break;
            case script::Word::Photo: {
                // The picture is dropped on the window.
                SDL_Event e{};
                e.type = SDL_DROPFILE;
                e.drop.windowID = SDL_GetWindowID(window_->window());
                e.drop.file = SDL_strdup(c.text.c_str());
                SDL_PushEvent(&e);
                return true;
            }
            case script::Word::Click:
                pushClick(static_cast<int>(c.x), static_cast<int>(c.y));
                return true;  // handled with the next frame's events
            case script::Word::Press:
                pushKey(SdlKeyFor(c.text));
                return true;
            case script::Word::Type:
                pushText(c.text);
                return true;
            case script::Word::Shot:
                // The frame on screen now: draw it again and read it back.
                d.drawFrame();
                if (!saveShot(*renderer_, c.text)) exitCode_ = 1;
                break;
            case script::Word::Quit:
                scriptAt_ = script_.size();
                return false;
            default:
                break;  // the window's dialect holds none of the driver's own words
        }
    }
    return false;
}

int Host::run() {
    if (!setUp()) return exitCode_;
    Director& d = Director::shared();
    Uint64 last = SDL_GetPerformanceCounter();
    const double tick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    long frames = 0;
    bool scripted = !script_.empty();
    FrameHost frame;
    frame.services = [this](double dt) { services_->update(dt); };
    frame.present = [this, &frames] {
        // --frames N --screenshot FILE: the Nth frame, read back before it is shown.
        if (++frames == options_.frames && !options_.screenshot.empty() &&
            !saveShot(*renderer_, options_.screenshot))
            exitCode_ = 1;
        window_->swap();
        if (frames == 1) hostgl::endLargePageStart();
    };
    while (!quit_ && !d.hasEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        if (quit_) break;

        Uint64 now = SDL_GetPerformanceCounter();
        double dt = std::clamp(static_cast<double>(now - last) * tick, 0.0, 0.25);
        last = now;
        if (scripted && !runScript(dt)) break;
        frame.shown = !minimised_ || scripted;
        runFrame(dt, frame);
        if (!frame.shown) {
            SDL_WaitEventTimeout(nullptr, 100);  // nothing to draw; wake for events
            continue;
        }
        if (options_.frames > 0 && frames == options_.frames) break;
        // Without vsync (virtual displays), keep to the frame interval instead of spinning.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) * tick;
        double interval = d.getAnimationInterval();
        if (!scripted && spent < interval * 0.8)
            SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }

    d.setRenderer(nullptr);
    d.reset();
    TextField::setKeyboardHook(nullptr);
    app_.reset();
    setAudio(nullptr);
    bridge::setBackend(nullptr);
    Application::setHostServices(nullptr);
    overlay_.reset();
    renderer_.reset();
    window_.reset();
    // Last: closing the device waits for its sound to drain (some 50 ms), by now with no window.
    audio_.reset();
    return exitCode_;
}

}  // namespace

int runDesktop(const Options& options) {
    // Without a display SDL quietly falls back to drawing off screen; only take that when it
    // was asked for (SDL_VIDEODRIVER=offscreen, for screenshots without a display).
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool display = set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
    // Input methods show their own composition window; the field receives finished text.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    bool ok = display && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    const char* driver = ok ? SDL_GetCurrentVideoDriver() : nullptr;
    bool offscreen =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!ok || (offscreen && !(asked && *asked))) {
        std::fprintf(stderr,
                     "veska: no display to open a window on; without one, play through the "
                     "headless driver: build/bin/veska-driver SCRIPT\n");
        if (ok) SDL_Quit();
        return 1;
    }
    int code = Host(options).run();
    SDL_Quit();
    return code;
}

}  // namespace desktop
