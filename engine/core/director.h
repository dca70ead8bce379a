#pragma once
// The director owns the frame loop's pieces: the scene stack with its transitions, the clock,
// the scheduler, the action manager and the event dispatcher.
//
// Time only moves through advance(dt). Inside one step, timers and action ends fire in the order
// of their due times, each at its exact moment, so the same seed gives the same game whatever
// the step size. Scene changes asked for during a frame take effect at the start of the next.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action_manager.h"
#include "engine/core/events.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/render_queue.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/ticks.h"

namespace engine {

class Director {
  public:
    // The current context's director (engine/context/context.h).
    static Director& shared();
    ~Director();

    // Drops every scene, timer, action and listener (tests start from a clean engine).
    void reset();

    // --- View -------------------------------------------------------------------------------
    // The view is the window (or the test's pretend screen); its frame is in pixels.
    bool hasView() const { return hasView_; }
    void createView(const std::string& title, Size framePixels);
    const std::string& viewTitle() const { return title_; }
    void setFrameSize(Size pixels) { frame_ = pixels; }
    Size getFrameSize() const { return frame_; }
    // Design units stretched over the frame on both axes: no borders, no cropping.
    void setDesignResolution(Size design) { design_ = design; }
    Size getDesignResolution() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Frame pixels (origin top left, y down) to design units (origin bottom left, y up).
    Vec2 frameToDesign(Vec2 pixel) const;
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // --- Scenes -----------------------------------------------------------------------------
    // A fade below 0 means no transition; 0 s is an immediate switch.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene, float fadeSeconds = -1);
    void replaceScene(Scene* scene, float fadeSeconds = -1);
    void popScene(float fadeSeconds = -1);
    // Replaces the whole stack with one scene, fading from the running one; the scenes below it
    // go at once (nothing shows them).
    void replaceAllScenes(Scene* scene, float fadeSeconds = -1);
    Scene* getRunningScene() const;
    std::vector<Scene*> sceneStack() const;
    bool isInTransition() const { return transition_.active; }
    // Applies a scene change asked for this frame now (tools that switch between commands).
    void applyPendingScene();

    // --- Time -------------------------------------------------------------------------------
    // One host frame: scene change, per-frame updates, then time moves on by dt.
    void advance(double dtSeconds);
    // A frame that moves the game's clock by exactly `ticks`, whatever the running scene's speed
    // (a held clock stays): a replay lands each input on its moment.
    void advanceTicks(Ticks ticks);
    // A host frame may be taken over: while a frame hook is set, advance() first offers it the
    // frame (dt in seconds). The hook may drive time itself through advance/advanceTicks (it is
    // not offered those frames) and answers true when it took the whole frame. Replays run
    // through it, outside any touch handler or timer callback.
    void setFrameHook(std::function<bool(double dtSeconds)> hook) { frameHook_ = std::move(hook); }
    bool hasFrameHook() const { return static_cast<bool>(frameHook_); }
    // Seconds of host time until the next timer, action end, transition end or pending scene
    // change, at the running scene's speed (Scene::setSpeed); never, while that is 0.
    double secondsUntilNextEvent() const;
    // The same in the game's own ticks, whatever the speed; 0 with a scene change pending.
    Ticks ticksUntilNextEvent() const;
    // The running scene's speed: game ticks per host tick.
    int Speed() const;
    Ticks now() const { return now_; }
    // Background / foreground: while stopped, advance does nothing.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the host to end the application.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    EventDispatcher& events() { return events_; }

    // --- Input (design units); ignored while a transition runs ----------------------------
    // Every input the host hands over passes the observer first (the game journals it there);
    // an observer answering false drops the input (a replay on screen ignores the mouse).
    enum class InputKind { TouchDown, TouchMove, TouchUp, KeyPressed, KeyReleased };
    struct Input {
        InputKind kind;
        Vec2 point;  // touches
        KeyCode key;  // keys
    };
    void setInputObserver(std::function<bool(const Input&)> observer) {
        inputObserver_ = std::move(observer);
    }
    void touchDown(Vec2 p);
    void touchMove(Vec2 p);
    void touchUp(Vec2 p);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    // --- Drawing ----------------------------------------------------------------------------
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    // Builds this frame's draw list and hands it to the renderer (if any). During the first
    // half of a fade, a renderer that readies pictures ahead is also given the next screen's.
    void drawFrame();
    const RenderQueue& lastQueue() const { return queue_; }
    // A picture (by file name) that a screen not yet built will show first and that is slow to
    // decode: a renderer that readies pictures ahead starts on it now.
    void preparePicture(const std::string& file);

  private:
    Director() = default;
    enum class Change { None, Run, Push, Replace, ReplaceAll, Pop };
    void beginChange(Change change, Scene* scene, float fade);
    void finishTransition();
    // Host ticks (multiplied by the running scene's speed) or, gameTicks, the game's own.
    void runFrame(Ticks ticks, bool gameTicks, double dtSeconds);
    bool offerFrame(double dtSeconds);
    bool observe(InputKind kind, Vec2 point, KeyCode key);
    void enterScene(Scene* scene);
    void exitScene(Scene* scene);
    // A scene leaves for good: it stops, and the renderer may give back what only it showed.
    void closeScene(Scene* scene);

    struct Pending {
        Change change = Change::None;
        Ptr<Scene> scene;
        float fade = -1;
    } pending_;
    struct Transition {
        bool active = false;
        Change change = Change::None;
        Ptr<Scene> from, to;
        Ticks duration = 0, elapsed = 0;
    } transition_;

    std::vector<Ptr<Scene>> stack_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    Renderer* renderer_ = nullptr;
    std::function<bool(double)> frameHook_;
    bool inFrameHook_ = false;
    std::function<bool(const Input&)> inputObserver_;
    RenderQueue queue_;
    RenderQueue nextQueue_;  // the next screen's, while a fade's first half is drawn
    Ticks now_ = 0;
    double hostSeconds_ = 0;
    Ticks hostTicks_ = 0;
    Size frame_{2048, 1536};
    Size design_{2048, 1536};
    std::string title_;
    double interval_ = 1.0 / 60;
    bool hasView_ = false;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool leavingAfterFade_ = false;
};

}  // namespace engine
