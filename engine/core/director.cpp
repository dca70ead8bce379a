/*
 * Drives the game loop: the host feeds in time and input, and each frame moves scene changes,
 * updates, actions and timers forward in a fixed order. Push, replace and pop requests are only
 * noted in pending_, and runFrame carries them out before it moves the clock. It then cuts the
 * frame into steps that end at the next action event, timer or fade end. now_ counts game ticks
 * while hostSeconds_ and hostTicks_ count host time, with the running scene's speed between them.
 * drawFrame reads the same stack and fade state without advancing either.
 */
#include "engine/core/director.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/context/internal/services.h"
#include "engine/core/texture.h"

namespace engine {

Director& Director::shared() {
    return detail::currentService<Director>(detail::Service::Director, [] { return new Director; });
}

Director::~Director() {
    // Every scene goes while the scheduler and dispatcher its nodes leave are still here.
    reset();
}

void Director::reset() {
    events_.touchCancel();
    // Moved to a local list first, so code run by onExit or cleanup finds an empty stack and no
    // change pending.
    std::vector<Ptr<Scene>> scenes = std::move(stack_);
    stack_.clear();
    // The fade's incoming scene needs no entry of its own: it is already the top of the stack.
    if (transition_.from) scenes.push_back(transition_.from);
    if (pending_.scene) scenes.push_back(pending_.scene);
    transition_ = {};
    pending_ = {};
    for (auto& s : scenes) {
        if (s->isRunning()) s->onExit();
        s->cleanup();
    }
    scenes.clear();
    actions_.clear();
    scheduler_.clear();
    events_.clear();
    AutoreleasePool::shared().drain();
    queue_.clear();
    now_ = 0;
    hostSeconds_ = 0;
    hostTicks_ = 0;
    animating_ = true;
    ended_ = false;
    hasView_ = false;
    title_.clear();
    frame_ = {2048, 1536};
    design_ = {2048, 1536};
    displayStats_ = false;
    frameHook_ = nullptr;
    inputObserver_ = nullptr;
}

void Director::createView(const std::string& title, Size framePixels) {
    title_ = title;
    frame_ = framePixels;
    hasView_ = true;
}

Vec2 Director::frameToDesign(Vec2 pixel) const {
    // A frame side of zero or less counts as 1, which keeps the division below finite.
    float fw = frame_.width > 0 ? frame_.width : 1;
    float fh = frame_.height > 0 ? frame_.height : 1;
    // The y axis flips: pixels count down from the top, design units up from the bottom. With a
    // 1024x768 frame and a 2048x1536 design, pixel (512, 0) becomes (1024, 1536).
    return {pixel.x * design_.width / fw, (fh - pixel.y) * design_.height / fh};
}

// --- Scenes -------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // The very first scene enters at once; with a scene already up, the call becomes a replacement
    // that waits for the next frame.
    if (stack_.empty() && !transition_.active) {
        stack_.emplace_back(scene);
        enterScene(scene);
    } else {
        replaceScene(scene);
    }
}

void Director::pushScene(Scene* scene, float fade) {
    beginChange(Change::Push, scene, fade);
}
void Director::replaceScene(Scene* scene, float fade) {
    beginChange(Change::Replace, scene, fade);
}
void Director::popScene(float fade) {
    beginChange(Change::Pop, nullptr, fade);
}
void Director::replaceAllScenes(Scene* scene, float fade) {
    beginChange(Change::ReplaceAll, scene, fade);
}

void Director::beginChange(Change change, Scene* scene, float fade) {
    // Only a pop comes without a scene. Any other request with null is ignored and leaves an
    // earlier pending one in place.
    if (change != Change::Pop && !scene) return;
    // The last request of a frame wins; it is carried out at the start of the next frame.
    pending_.change = change;
    pending_.scene = Ptr<Scene>(scene);
    pending_.fade = fade;
}

Scene* Director::getRunningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

// Bottom scene first, running scene last. The pointers hold no reference of their own.
std::vector<Scene*> Director::sceneStack() const {
    std::vector<Scene*> out;
    for (const auto& s : stack_) out.push_back(s.get());
    return out;
}

// The running check allows calls for a scene already in the wanted state, as when ReplaceAll exits
// scenes that a push had stopped before.
void Director::enterScene(Scene* scene) {
    if (scene && !scene->isRunning()) scene->onEnter();
}

void Director::exitScene(Scene* scene) {
    if (scene && scene->isRunning()) scene->onExit();
}

// For scenes that leave the stack for good. One covered by a push is exited but not closed, so a
// pop can enter it again.
void Director::closeScene(Scene* scene) {
    scene->cleanup();
    if (renderer_) renderer_->screenClosed();
}

void Director::applyPendingScene() {
    if (pending_.change == Change::None) return;
    // Taken out before it is carried out: onExit, onEnter or cleanup below may request another
    // change, which then waits for the next frame.
    Pending p = std::move(pending_);
    pending_ = {};
    // A fade still under way ends here, so its outgoing scene is closed before transition_ is used
    // again.
    if (transition_.active) finishTransition();
    events_.touchCancel();

    Ptr<Scene> from = stack_.empty() ? Ptr<Scene>() : stack_.back();
    Ptr<Scene> leaving;  // replaced or popped: freed once nothing shows it any more
    switch (p.change) {
        case Change::Push:
            stack_.push_back(p.scene);
            break;
        case Change::Replace:
        case Change::Run:
            if (stack_.empty()) {
                stack_.push_back(p.scene);
            } else {
                leaving = stack_.back();
                stack_.back() = p.scene;
            }
            break;
        case Change::ReplaceAll:
            // The top scene is kept aside because it may still be drawn in a fade. From [A, B, C]
            // to D, C becomes leaving, A and B are closed now, and the stack ends as [D].
            if (!stack_.empty()) {
                leaving = stack_.back();
                stack_.pop_back();
            }
            for (auto& below : stack_) {
                exitScene(below.get());
                closeScene(below.get());
            }
            stack_.clear();
            stack_.push_back(p.scene);
            break;
        case Change::Pop:
            if (stack_.empty()) return;
            leaving = stack_.back();
            stack_.pop_back();
            // Nothing is left to show, so the last scene goes without a fade and the director
            // ends.
            if (stack_.empty()) {
                exitScene(leaving.get());
                leaving->cleanup();
                end();
                return;
            }
            break;
        case Change::None:
            return;
    }
    Ptr<Scene> to = stack_.back();
    // The old scene stops before the new one starts. During a fade it is still drawn, but its
    // actions stand still because only running targets are stepped.
    exitScene(from.get());
    enterScene(to.get());
    if (p.fade > 0) {
        // The outgoing scene is drawn during the first half of the fade, then let go.
        if (renderer_) renderer_->prepare(*to);
        // A push has no leaving scene, so the covered one fades out instead; leavingAfterFade_
        // then stays false and keeps it from being closed at the end.
        transition_ = {true, p.change, leaving ? leaving : from, to, toTicks(p.fade), 0};
        leavingAfterFade_ = static_cast<bool>(leaving);
    } else if (leaving) {
        closeScene(leaving.get());
    }
}

void Director::finishTransition() {
    if (!transition_.active) return;
    // Copied out and reset before closing, so code run by cleanup sees no fade under way.
    Ptr<Scene> from = transition_.from;
    bool cleanupFrom = leavingAfterFade_;
    transition_ = {};
    leavingAfterFade_ = false;
    if (cleanupFrom && from) closeScene(from.get());
}

// --- Time ---------------------------------------------------------------------------------------

bool Director::offerFrame(double dtSeconds) {
    // A hook may call advance() or advanceTicks() itself: the inner call is not offered again and
    // runs a real frame.
    if (!frameHook_ || inFrameHook_) return false;
    inFrameHook_ = true;
    // The hook may remove itself while it runs: keep it alive until it returns.
    std::function<bool(double)> hook = frameHook_;
    const bool took = hook(dtSeconds);
    inFrameHook_ = false;
    return took;
}

void Director::advance(double dtSeconds) {
    if (offerFrame(dtSeconds)) return;
    if (!animating_) return;
    // The negated test also turns NaN into 0, along with negative times.
    if (!(dtSeconds > 0)) dtSeconds = 0;
    hostSeconds_ += dtSeconds;
    Ticks target = toTicks(hostSeconds_);  // rounding the running total never drifts
    // Only the change in the rounded total is stepped, so a fraction of a tick left over now
    // counts in a later frame.
    Ticks stepTicks = target - hostTicks_;
    hostTicks_ = target;
    runFrame(stepTicks, false, dtSeconds);
}

void Director::advanceTicks(Ticks ticks) {
    if (offerFrame(toSeconds(ticks))) return;
    if (!animating_) return;
    if (ticks < 0) ticks = 0;
    const int speed = Speed();
    // Game ticks are turned back into host ticks: 90 at speed 3 count as 30, and a held clock
    // counts none.
    const Ticks host = speed > 0 ? ticks / speed : 0;
    hostTicks_ += host;
    // Rebuilt from the ticks, so a later advance() goes on from the same total.
    hostSeconds_ = toSeconds(hostTicks_);
    runFrame(ticks, true, toSeconds(host));
}

void Director::runFrame(Ticks ticks, bool gameTicks, double dtSeconds) {
    applyPendingScene();
    scheduler_.runUpdates(static_cast<float>(dtSeconds));

    // The running scene's speed multiplies the game's time: whole ticks, so nothing drifts. A
    // held clock (speed 0) stays held whatever the frame asks.
    const int speed = Speed();
    // With now_ at 100 and speed 2, 16 host ticks end the frame at 132, while 16 game ticks end it
    // at 116 because they already include the speed.
    Ticks end = now_ + (speed == 0 ? 0 : gameTicks ? ticks : ticks * speed);
    int idlePasses = 0;
    for (;;) {
        Ticks until = std::min(actions_.untilNextEvent(), scheduler_.untilNextTimer(now_));
        if (transition_.active) until = std::min(until, transition_.duration - transition_.elapsed);
        // Used-up time alone does not end the frame: an event due exactly at its end still fires,
        // in a step of zero ticks.
        if (now_ >= end && until > 0) break;
        // With 16 ticks left and an event in 5, this pass steps 5 and the next has 11 left.
        // Overdue events give 0, and kNever is cut to what is left.
        Ticks step = std::clamp<Ticks>(until, 0, end - now_);
        now_ += step;  // callbacks fired by the actions see the time they fire at
        actions_.step(step);
        if (transition_.active) {
            // A fade runs on game ticks, so speed 2 halves its host time and a held clock holds
            // it.
            transition_.elapsed += step;
            if (transition_.elapsed >= transition_.duration) finishTransition();
        }
        // Timers come after actions, so on a shared tick the action's callback goes first.
        scheduler_.fireDue(now_);
        if (step > 0) {
            idlePasses = 0;
        } else if (++idlePasses > 100000) {
            std::fprintf(stderr, "[engine] actions keep firing without time passing; moving on\n");
            break;
        }
    }
    AutoreleasePool::shared().drain();
}

int Director::Speed() const {
    Scene* running = getRunningScene();
    return running ? running->speed() : 1;
}

Ticks Director::ticksUntilNextEvent() const {
    // A noted scene change is carried out as soon as a frame runs, so it counts as due now.
    if (pending_.change != Change::None) return 0;
    Ticks until = std::min(actions_.untilNextEvent(), scheduler_.untilNextTimer(now_));
    if (transition_.active) until = std::min(until, transition_.duration - transition_.elapsed);
    return until == kNever ? kNever : std::max<Ticks>(0, until);
}

double Director::secondsUntilNextEvent() const {
    if (pending_.change != Change::None) return 0;
    Ticks until = std::min(actions_.untilNextEvent(), scheduler_.untilNextTimer(now_));
    if (transition_.active) until = std::min(until, transition_.duration - transition_.elapsed);
    const int speed = Speed();
    // With no event ahead, or with the clock held, no amount of host time reaches one.
    if (until == kNever || speed == 0) return std::numeric_limits<double>::infinity();
    // Host time to the event: rounded up, so a step of that length reaches it. At the usual
    // speed of one it is the event's own time (hosts that step from event to event ask at
    // every step, and a division is slow).
    const Ticks ahead = std::max<Ticks>(0, until);
    // For 10 ticks at speed 3 this gives 4 host ticks, which cover 12; rounding down to 3 would
    // cover 9 and stop short.
    return toSeconds(speed == 1 ? ahead : (ahead + speed - 1) / speed);
}

// --- Input --------------------------------------------------------------------------------------

bool Director::observe(InputKind kind, Vec2 point, KeyCode key) {
    // An observer that returns false swallows the input; without one everything passes.
    return !inputObserver_ || inputObserver_(Input{kind, point, key});
}

void Director::touchDown(Vec2 p) {
    if (!observe(InputKind::TouchDown, p, KeyCode::Other)) return;
    if (transition_.active || pending_.change != Change::None) return;
    events_.touchDown(getRunningScene(), p);
}
void Director::touchMove(Vec2 p) {
    if (!observe(InputKind::TouchMove, p, KeyCode::Other)) return;
    // No check for a scene change here: a touch already under way keeps its moves until
    // applyPendingScene cancels it.
    events_.touchMove(p);
}
void Director::touchUp(Vec2 p) {
    if (!observe(InputKind::TouchUp, p, KeyCode::Other)) return;
    events_.touchUp(p);
}
void Director::keyPressed(KeyCode key) {
    if (!observe(InputKind::KeyPressed, {}, key)) return;
    if (transition_.active || pending_.change != Change::None) return;
    events_.keyPressed(getRunningScene(), key);
}
void Director::keyReleased(KeyCode key) {
    if (!observe(InputKind::KeyReleased, {}, key)) return;
    if (transition_.active || pending_.change != Change::None) return;
    events_.keyReleased(getRunningScene(), key);
}

// --- Drawing ------------------------------------------------------------------------------------

void Director::preparePicture(const std::string& file) {
    // The texture is looked up only if the renderer can prepare it ahead.
    if (renderer_ && renderer_->preparesAhead())
        renderer_->preparePicture(*TextureCache::shared().get(file));
}

void Director::drawFrame() {
    queue_.clear();
    Scene* shown = getRunningScene();
    Scene* next = nullptr;  // shown once the fade is half over
    float overlay = 0;
    // A very short fade can round to zero ticks, which must not reach the division.
    if (transition_.active && transition_.duration > 0) {
        double t =
            static_cast<double>(transition_.elapsed) / static_cast<double>(transition_.duration);
        // Of 100 ticks, 25 shows the old scene under a half-dark overlay and 75 the new one under
        // the same. At 50 the overlay is full, which hides the swap.
        if (t < 0.5) {
            shown = transition_.from.get();
            next = transition_.to.get();
            overlay = static_cast<float>(t * 2);
        } else {
            overlay = static_cast<float>((1 - t) * 2);
        }
    }
    if (next && next != shown && renderer_ && renderer_->preparesAhead()) {
        // The incoming scene goes into its own queue, so preparing it leaves the picture being
        // drawn now untouched.
        nextQueue_.clear();
        next->visit(nextQueue_, Affine::identity());
        renderer_->prepareFrame(nextQueue_, design_);
    }
    if (shown) shown->visit(queue_, Affine::identity());
    if (overlay > 0) {
        // Drawn after the scene so that it lies on top; an overlay of 0.5 gives alpha 127, the
        // fraction being cut off.
        LayerColor fade({0, 0, 0, static_cast<std::uint8_t>(std::clamp(overlay, 0.0f, 1.0f) * 255)},
                        design_.width, design_.height);
        fade.draw(queue_, Affine::identity());
    }
    if (renderer_) renderer_->render(queue_, design_);
}

}  // namespace engine
