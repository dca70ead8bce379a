// veska in the browser: the game on a WebGL 1 canvas, phones held sideways first.
//
// The page (index.html, veska.js) has unpacked the assets into /assets and mounted the
// player's folder /data from IndexedDB before main runs. main sets the game up exactly as the
// desktop does, then hands the frame to the browser's animation loop. Input arrives through
// the page's events: the first finger of a touch is the finger (others are ignored), the
// mouse for computers, Escape and the browser's back gesture as the back key. A hidden tab is
// the game's background. After every flush of the settings store the files are copied to
// IndexedDB, so a reload, a closed tab or a killed browser keeps coins, name and settings.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/bridge/bridge.h"
#include "engine/bridge/host_registry.h"
#include "engine/context/context.h"
#include "engine/core/director.h"
#include "engine/core/frame.h"
#include "engine/io/file_utils.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/text_field.h"
#include "game/app/game_delegate.h"
#include "game/app/game_journal.h"
#include "hosts/common/scene_json.h"
#include "hosts/common/video_pause.h"
#include "hosts/web/web_audio.h"
#include "hosts/web/web_gl.h"
#include "hosts/web/web_services.h"

extern "C" {
void veska_sync_files();
void veska_first_frame();
void veska_keyboard(int attached, float x, float y, float w, float h);
}

namespace {

using namespace engine;

constexpr const char* kCanvas = "#canvas";
constexpr const char* kAssetDir = "/assets";
constexpr const char* kDataDir = "/data";

class WebHost {
  public:
    WebHost() { context_.makeCurrent(); }
    bool setUp();
    void frame();
    void resized();
    void background(bool hidden);
    void back();
    Vec2 toDesign(double cssX, double cssY) const;
    void touch(int phase, double x, double y);

    web::WebServices& services() { return *services_; }

  private:
    engine::Context context_;  // the game's engine: made first, goes last
    std::unique_ptr<web::WebServices> services_;
    std::unique_ptr<web::WebAudio> audio_;
    bridge::HostRegistry registry_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<GlRenderer> renderer_;
    double last_ = 0;
    double cssW_ = 1, cssH_ = 1;
    int pixelW_ = 1, pixelH_ = 1;
    bool hidden_ = false;
    hosts::VideoPause videoPause_;
    bool firstFrame_ = true;
    long finger_ = -1;  // the touch that is the finger, -1: none down
    bool mouseDown_ = false;

    friend EM_BOOL onTouch(int, const EmscriptenTouchEvent*, void*);
    friend EM_BOOL onMouse(int, const EmscriptenMouseEvent*, void*);
};

WebHost* host = nullptr;

void keyboardHook(bool attached) {
    // The page puts a real text box over the field so phones bring up their keyboard.
    TextField* field = TextField::focused();
    if (!attached || !field) {
        veska_keyboard(0, 0, 0, 0, 0);
        return;
    }
    Director& d = Director::shared();
    Size design = d.getDesignResolution();
    Rect box = field->nodeToWorldTransform().applyToRect(field->touchRect());
    // As shares of the canvas, top left first.
    veska_keyboard(1, box.minX() / design.width, (design.height - box.maxY()) / design.height,
                   box.size.width / design.width, box.size.height / design.height);
}

bool WebHost::setUp() {
    FileUtils& files = FileUtils::shared();
    files.setApplicationName("veska");
    files.setSearchPaths({kAssetDir});
    if (!files.setWritablePath(kDataDir)) {
        std::fprintf(stderr, "veska: cannot use the data folder %s\n", kDataDir);
        return false;
    }
    SettingsStore& store = SettingsStore::shared();
    store.open(std::string(kDataDir) + "/settings.veska");
    store.setWrittenListener([] { veska_sync_files(); });
    // The game in progress lives in its journal, between the store's flushes: copy each line
    // to lasting storage too, so a tab killed mid-game can be resumed where it was.
    GameJournal::Shared().SetWrittenListener([] { veska_sync_files(); });

    services_ = std::make_unique<web::WebServices>(kDataDir);
    services_->setOnline(EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0);
    services_->registerWith(registry_);
    bridge::setBackend(&registry_);
    Application::setHostServices(services_.get());
    videoPause_.attach(services_->video(), [this] { return hidden_; });
    audio_ = std::make_unique<web::WebAudio>();
    setAudio(audio_.get());

    app_.reset(CreateVeskaApplication());
    app_->initGLContextAttrs();
    const GLContextAttrs& want = app_->glContextAttrs();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = want.depth > 0;
    attrs.stencil = want.stencil > 0;  // clipping nodes draw into the stencil buffer
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        EM_ASM({ Module.veskaFail("no-webgl"); });
        return false;
    }
    emscripten_webgl_make_context_current(context);

    std::string error;
    renderer_ = GlRenderer::create(&web::lookupGl, &error);
    if (!renderer_) {
        std::fprintf(stderr, "veska: %s\n", error.c_str());
        EM_ASM({ Module.veskaFail("no-webgl"); });
        return false;
    }
    resized();
    Director& d = Director::shared();
    d.createView("Veskaband", {static_cast<float>(pixelW_), static_cast<float>(pixelH_)});
    d.setRenderer(renderer_.get());
    TextField::setKeyboardHook(keyboardHook);

    if (!app_->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "veska: the game did not start\n");
        return false;
    }
    last_ = emscripten_get_now();
    return true;
}

void WebHost::resized() {
    // The canvas fills the page; its drawing buffer has the device's pixels.
    emscripten_get_element_css_size(kCanvas, &cssW_, &cssH_);
    double ratio = emscripten_get_device_pixel_ratio();
    pixelW_ = std::max(1, static_cast<int>(cssW_ * ratio + 0.5));
    pixelH_ = std::max(1, static_cast<int>(cssH_ * ratio + 0.5));
    emscripten_set_canvas_element_size(kCanvas, pixelW_, pixelH_);
    if (renderer_) renderer_->setViewport(pixelW_, pixelH_);
    Director::shared().setFrameSize({static_cast<float>(pixelW_), static_cast<float>(pixelH_)});
}

void WebHost::background(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        app_->applicationDidEnterBackground();
        // Phones end background tabs without warning: whatever the game wrote besides the
        // store (the journal of a game in progress) goes to lasting storage now.
        veska_sync_files();
    } else {
        app_->applicationWillEnterForeground();
        videoPause_.foreground();
    }
}

void WebHost::back() {
    if (services_->video().showing()) {
        services_->video().closeEarly();
        return;
    }
    Director& d = Director::shared();
    d.keyPressed(KeyCode::Back);
    d.keyReleased(KeyCode::Back);
}

Vec2 WebHost::toDesign(double cssX, double cssY) const {
    Vec2 pixel{static_cast<float>(cssX * pixelW_ / std::max(1.0, cssW_)),
               static_cast<float>(cssY * pixelH_ / std::max(1.0, cssH_))};
    return Director::shared().frameToDesign(pixel);
}

void WebHost::touch(int phase, double x, double y) {
    if (services_->video().showing()) return;  // the countdown's close button is the page's
    Director& d = Director::shared();
    Vec2 p = toDesign(x, y);
    if (phase == 0) d.touchDown(p);
    if (phase == 1) d.touchMove(p);
    if (phase == 2) d.touchUp(p);
}

void WebHost::frame() {
    double now = emscripten_get_now();
    double dt = std::clamp((now - last_) / 1000.0, 0.0, 0.25);
    last_ = now;
    // The browser shows the canvas when the callback returns: nothing to present.
    FrameHost host;
    host.services = [this](double seconds) { services_->update(seconds); };
    host.shown = !hidden_;
    runFrame(dt, host);
    if (!hidden_ && firstFrame_) {
        firstFrame_ = false;
        veska_first_frame();
    }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    WebHost& h = *host;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && h.finger_ < 0) {
            h.finger_ = t.identifier;
            h.touch(0, t.targetX, t.targetY);
        } else if (t.identifier == h.finger_) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                h.touch(1, t.targetX, t.targetY);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
                h.finger_ = -1;
                h.touch(2, t.targetX, t.targetY);
            }
        }
    }
    return EM_TRUE;  // no emulated mouse events after a touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    WebHost& h = *host;
    if (e->button != 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        h.mouseDown_ = true;
        h.touch(0, e->targetX, e->targetY);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && h.mouseDown_) {
        h.touch(1, e->targetX, e->targetY);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && h.mouseDown_) {
        h.mouseDown_ = false;
        h.touch(2, e->targetX, e->targetY);
    }
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    if (std::strcmp(e->key, "Escape") == 0 && !e->repeat) {
        host->back();
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    host->resized();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    host->background(e->hidden != 0);
    return EM_FALSE;
}

void frame() {
    host->frame();
}

}  // namespace

// Called by the page.
extern "C" {
EMSCRIPTEN_KEEPALIVE void veska_back() {
    if (host) host->back();
}
EMSCRIPTEN_KEEPALIVE void veska_resized() {
    if (host) host->resized();
}
EMSCRIPTEN_KEEPALIVE void veska_set_online(int online) {
    if (host) host->services().setOnline(online != 0);
}
EMSCRIPTEN_KEEPALIVE void veska_photo_chosen(const char* path) {
    if (host) host->services().photoChosen(path);
}
EMSCRIPTEN_KEEPALIVE void veska_video_close() {
    if (host) host->services().video().closeEarly();
}
EMSCRIPTEN_KEEPALIVE void veska_text_insert(const char* utf8) {
    if (TextField* field = TextField::focused()) field->insertText(utf8);
}
EMSCRIPTEN_KEEPALIVE void veska_text_delete() {
    if (TextField* field = TextField::focused()) field->deleteBackward();
}
// The test hooks: the same JSON as the headless driver's `dump` and `settings`. The string
// lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* veska_dump_json() {
    static std::string out;
    out = hosts::sceneJson();
    return out.c_str();
}
// The design area's size: the canvas shows it stretched over its whole box.
EMSCRIPTEN_KEEPALIVE const char* veska_design_json() {
    static std::string out;
    Size design = Director::shared().getDesignResolution();
    out = "{\"width\": " + std::to_string(design.width) +
          ", \"height\": " + std::to_string(design.height) + "}";
    return out.c_str();
}
// What the last frame took: its draw calls, quads and clips.
EMSCRIPTEN_KEEPALIVE const char* veska_frame_json() {
    static std::string out;
    Renderer* renderer = Director::shared().renderer();
    FrameStats s = renderer ? renderer->lastFrame() : FrameStats{};
    out = "{\"drawCalls\": " + std::to_string(s.drawCalls) + ", \"quads\": " +
          std::to_string(s.quads) + ", \"clips\": " + std::to_string(s.clips) + "}";
    return out.c_str();
}
// The game's clock in seconds: the time its timers and animations run on, which moves only as
// frames come (each at most a quarter second) and stands while the game is in the background.
EMSCRIPTEN_KEEPALIVE double veska_game_seconds() {
    return toSeconds(Director::shared().now());
}
EMSCRIPTEN_KEEPALIVE const char* veska_settings_json() {
    static std::string out;
    out = hosts::settingsJson();
    return out.c_str();
}
}

int main() {
    static WebHost web;
    host = &web;
    if (!web.setUp()) return 1;
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_main_loop(frame, 0, EM_FALSE);
    return 0;
}
