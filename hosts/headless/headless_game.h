#pragma once
// The game without a window: the real GameDelegate on an engine context of its own, with the
// null renderer, the null audio engine, a scripted host, a settings file of its own and a seeded
// random engine. Time moves only when asked; touches arrive at design coordinates. The driver,
// the simulator and the screen tests all stand on it.
//
// Each HeadlessGame is a whole game of its own: several may live in one process, on one thread
// or on several. Making one becomes current on its thread (its engine context, its globals);
// its methods make it current while they run, and makeCurrent() hands it the thread for code
// that reaches the engine or the globals directly. When the current one goes, the newest game
// left on its thread takes over (or the context current before the first). The headless games of
// a thread share one font cache and what is known of the picture files, so a fresh game renders
// no glyph and reads no picture header twice (each thread has its own: workers never wait on
// each other for them).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/null_audio.h"
#include "engine/context/context.h"
#include "engine/core/frame.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/render/null_renderer.h"
#include "hosts/headless/scripted_host.h"

class GameDelegate;

namespace headless {

// The asset folder next to the binaries (build/bin/../assets), or $VESKA_ASSET_DIR.
std::string DefaultAssetDir();

class HeadlessGame {
  public:
    // Without recordHostCalls, callsJson() has nothing to give (the simulator never asks).
    explicit HeadlessGame(bool recordHostCalls = true);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // This game's engine becomes the current one on this thread.
    void makeCurrent() { context_.makeCurrent(); }
    engine::Context& context() { return context_; }

    // --- Before start ------------------------------------------------------------------------
    void setFrame(float width, float height);
    // The settings file; default: a fresh file in a temporary folder removed at the end. The
    // data folder (journals, photos) is the store's folder unless setDataFolder chose one, so a
    // driver killed mid-game leaves its journal where the next driver on that store finds it.
    void setStorePath(const std::string& path);
    void setDataFolder(const std::string& folder);
    const std::string& dataFolder() const { return dataFolder_; }
    void setSeed(std::uint64_t seed);
    ScriptedHost& host() { return host_; }
    engine::NullAudio& audio() { return audio_; }
    engine::NullRenderer& renderer() { return renderer_; }
    // The settings file's path; the default one's folder is made on the first call.
    const std::string& storePath();
    // Opens the settings file, once: start opens it unless a tool did before. A second open
    // of a damaged store would find it already kept aside and start empty.
    void openStore();

    // Runs start-up: the first screen is up after the first frame.
    void start();
    bool started() const { return started_; }

    // --- Running -----------------------------------------------------------------------------
    // Advances by `seconds` in frames of `frame` seconds (the last one shorter), each the one
    // frame every host runs (engine/core/frame.h), without drawing.
    void wait(double seconds, double frame = 1.0 / 60);
    // One frame that ends at the next due timer or action end (at most maxSeconds ahead);
    // returns the seconds it advanced.
    double stepToNextEvent(double maxSeconds);
    void tap(engine::Vec2 design);
    void touchDown(engine::Vec2 design);
    void touchMove(engine::Vec2 design);
    void touchUp(engine::Vec2 design);
    void back();
    void pause();
    void resume();
    // Replaces the running scene with a new screen of that class, the way the game reaches it:
    // a screen the game opens over another (the shop, the rules) comes over a new main screen,
    // so the back key leads back there, and the table starts only when the balance covers the
    // stake, as on the level screen. False, with *why set, for an unknown name or a table the
    // game would not start.
    bool showScreen(const std::string& className, std::string* why = nullptr);
    // Builds the frame's draw list through the null renderer (what a window would draw).
    void drawFrame();

    // --- Looking at it -------------------------------------------------------------------------
    std::string dumpJson() const;
    std::string settingsJson() const;
    std::string soundsJson();  // since the last call
    std::string callsJson();   // since the last call
    engine::Node* findByFile(const std::string& file) const;
    engine::Node* findByText(const std::string& text) const;
    std::vector<engine::Node*> findAllByFile(const std::string& file) const;
    // The centre of the node's box on screen, where a tap hits it.
    static engine::Vec2 screenCentre(const engine::Node* node);

  private:
    // This game's engine becomes current on this thread until the scope ends.
    engine::Context::Scope enter() const { return engine::Context::Scope(context_); }

    mutable engine::Context context_;  // destroyed after everything below that reaches it
    engine::NullRenderer renderer_;
    engine::NullAudio audio_;
    // Every step is the hosts' one frame; no host services, and drawn only when asked.
    engine::FrameHost frame_{.draw = false};
    ScriptedHost host_;
    std::unique_ptr<GameDelegate> app_;
    std::string storePath_;
    std::string tempDir_;  // the game's own folder, made when first needed
    bool tempMade_ = false;
    bool storeOpen_ = false;
    std::string dataFolder_;
    bool dataFolderChosen_ = false;
    bool started_ = false;
    std::size_t soundsSeen_ = 0;
};

}  // namespace headless
