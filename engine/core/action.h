#pragma once
// Timed actions on nodes. An action is started on a target, stepped by whole ticks, and is done
// when its time is used up; the step returns the time it did not need, so a sequence carries the
// leftover into its next action. Every action can tell how long until its next discrete moment
// (an end, a callback), which lets the director step from one due event to the next.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/ticks.h"

namespace engine {

class Action : public Ref {
  public:
    virtual void startWithTarget(Node* target);
    // Advances by dt ticks; returns the ticks left over once the action finished (else 0).
    virtual Ticks step(Ticks dt) = 0;
    // The same for a step that ends before the next moment (dt < untilNextEvent()): nothing
    // fires and nothing finishes, so there is nothing to look after on the way.
    virtual void stepWithin(Ticks dt) { step(dt); }
    // Kept by each kind of action as it starts and steps, so asking costs no call.
    bool isDone() const { return done_; }
    // Ticks until this action's next discrete moment; kNever when it has none.
    virtual Ticks untilNextEvent() const = 0;
    virtual void stop();
    // A fresh copy, not started.
    virtual Action* clone() const = 0;
    virtual Ticks durationTicks() const = 0;

    Node* getTarget() const { return target_; }
    bool isStopped() const { return stopped_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Node* target_ = nullptr;  // kept alive by the action manager while the action runs
    bool stopped_ = false;
    bool done_ = false;
    int tag_ = -1;

  private:
    // The action manager's note of untilNextEvent() after its last step of this action (below
    // 0: none since the action started).
    friend class ActionManager;
    Ticks nextNoted_ = -1;
};

// An action with a duration whose effect is a function of progress t in [0, 1].
class IntervalAction : public Action {
  public:
    explicit IntervalAction(float seconds) : duration_(toTicks(seconds)) {}
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    void stepWithin(Ticks dt) override;
    Ticks untilNextEvent() const override { return done_ ? kNever : duration_ - elapsed_; }
    Ticks durationTicks() const override { return duration_; }
    float getDuration() const { return static_cast<float>(toSeconds(duration_)); }
    // Applies the effect at progress t (0 at the start, 1 at the end).
    virtual void update(float t) = 0;

  protected:
    float progress() const {
        return static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(duration_));
    }
    Ticks duration_;
    Ticks elapsed_ = 0;
};

// Happens at once, taking no time.
class InstantAction : public Action {
  public:
    Ticks step(Ticks dt) override;
    Ticks untilNextEvent() const override { return done_ ? kNever : 0; }
    Ticks durationTicks() const override { return 0; }
    void startWithTarget(Node* target) override;

  protected:
    virtual void execute() = 0;
};

// --- Tweens -------------------------------------------------------------------------------

class MoveTo : public IntervalAction {
  public:
    MoveTo(float seconds, Vec2 to) : IntervalAction(seconds), to_(to) {}
    static MoveTo* create(float seconds, Vec2 to) { return make<MoveTo>(seconds, to); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(getDuration(), to_); }

  private:
    Vec2 to_, from_;
};

class MoveBy : public IntervalAction {
  public:
    MoveBy(float seconds, Vec2 by) : IntervalAction(seconds), by_(by) {}
    static MoveBy* create(float seconds, Vec2 by) { return make<MoveBy>(seconds, by); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(getDuration(), by_); }

  private:
    Vec2 by_, from_;
};

class ScaleTo : public IntervalAction {
  public:
    ScaleTo(float seconds, float sx, float sy) : IntervalAction(seconds), toX_(sx), toY_(sy) {}
    static ScaleTo* create(float seconds, float s) { return make<ScaleTo>(seconds, s, s); }
    static ScaleTo* create(float seconds, float sx, float sy) {
        return make<ScaleTo>(seconds, sx, sy);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(getDuration(), toX_, toY_); }

  private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public IntervalAction {
  public:
    ScaleBy(float seconds, float sx, float sy) : IntervalAction(seconds), byX_(sx), byY_(sy) {}
    static ScaleBy* create(float seconds, float s) { return make<ScaleBy>(seconds, s, s); }
    static ScaleBy* create(float seconds, float sx, float sy) {
        return make<ScaleBy>(seconds, sx, sy);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(getDuration(), byX_, byY_); }

  private:
    float byX_, byY_, fromX_ = 1, fromY_ = 1;
};

// Turns to an angle the short way round (at most 180° either way) and ends exactly on it.
class RotateTo : public IntervalAction {
  public:
    RotateTo(float seconds, float degrees) : IntervalAction(seconds), to_(degrees) {}
    static RotateTo* create(float seconds, float degrees) {
        return make<RotateTo>(seconds, degrees);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(getDuration(), to_); }

  private:
    float to_, from_ = 0, delta_ = 0;
};

// Turns by an angle from where the node stands (360 = one full clockwise turn).
class RotateBy : public IntervalAction {
  public:
    RotateBy(float seconds, float degrees) : IntervalAction(seconds), by_(degrees) {}
    static RotateBy* create(float seconds, float degrees) {
        return make<RotateBy>(seconds, degrees);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(getDuration(), by_); }

  private:
    float by_, from_ = 0;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(float seconds, std::uint8_t to) : IntervalAction(seconds), to_(to) {}
    static FadeTo* create(float seconds, std::uint8_t to) { return make<FadeTo>(seconds, to); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(getDuration(), to_); }

  private:
    std::uint8_t to_, from_ = 255;
};

struct FadeIn {
    static FadeTo* create(float seconds) { return FadeTo::create(seconds, 255); }
};
struct FadeOut {
    static FadeTo* create(float seconds) { return FadeTo::create(seconds, 0); }
};

// Hops `jumps` times of the given height while travelling by `by`.
class JumpBy : public IntervalAction {
  public:
    JumpBy(float seconds, Vec2 by, float height, int jumps)
        : IntervalAction(seconds), by_(by), height_(height), jumps_(jumps) {}
    static JumpBy* create(float seconds, Vec2 by, float height, int jumps) {
        return make<JumpBy>(seconds, by, height, jumps);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* clone() const override { return create(getDuration(), by_, height_, jumps_); }

  protected:
    Vec2 by_, from_;
    float height_;
    int jumps_;
};

// Hops to a point; the distance is measured when the action starts.
class JumpTo : public JumpBy {
  public:
    JumpTo(float seconds, Vec2 to, float height, int jumps)
        : JumpBy(seconds, {}, height, jumps), to_(to) {}
    static JumpTo* create(float seconds, Vec2 to, float height, int jumps) {
        return make<JumpTo>(seconds, to, height, jumps);
    }
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(getDuration(), to_, height_, jumps_); }

  private:
    Vec2 to_;
};

class DelayTime : public IntervalAction {
  public:
    explicit DelayTime(float seconds) : IntervalAction(seconds) {}
    static DelayTime* create(float seconds) { return make<DelayTime>(seconds); }
    void update(float) override {}
    Action* clone() const override { return create(getDuration()); }
};

// --- Easing -------------------------------------------------------------------------------

namespace ease {
float backIn(float t);
float backOut(float t);
}  // namespace ease

// Runs a tween with its progress passed through an easing curve.
class EaseAction : public IntervalAction {
  public:
    EaseAction(IntervalAction* inner, float (*curve)(float));
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* clone() const override;

  private:
    Ptr<IntervalAction> inner_;
    float (*curve_)(float);
};

struct EaseBackIn {
    static EaseAction* create(IntervalAction* inner) {
        return make<EaseAction>(inner, ease::backIn);
    }
};
struct EaseBackOut {
    static EaseAction* create(IntervalAction* inner) {
        return make<EaseAction>(inner, ease::backOut);
    }
};

// --- Instants -----------------------------------------------------------------------------

class CallFunc : public InstantAction {
  public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static CallFunc* create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
    Action* clone() const override { return create(fn_); }

  protected:
    void execute() override;

  private:
    std::function<void()> fn_;
};

class Place : public InstantAction {
  public:
    explicit Place(Vec2 p) : p_(p) {}
    static Place* create(Vec2 p) { return make<Place>(p); }
    Action* clone() const override { return create(p_); }

  protected:
    void execute() override { target_->setPosition(p_); }

  private:
    Vec2 p_;
};

class Show : public InstantAction {
  public:
    static Show* create() { return make<Show>(); }
    Action* clone() const override { return create(); }

  protected:
    void execute() override { target_->setVisible(true); }
};

class Hide : public InstantAction {
  public:
    static Hide* create() { return make<Hide>(); }
    Action* clone() const override { return create(); }

  protected:
    void execute() override { target_->setVisible(false); }
};

class RemoveSelf : public InstantAction {
  public:
    static RemoveSelf* create() { return make<RemoveSelf>(); }
    Action* clone() const override { return create(); }

  protected:
    void execute() override { target_->removeFromParent(true); }
};

// --- Composition --------------------------------------------------------------------------

// One action after another; the time one did not need goes to the next.
class Sequence : public Action {
  public:
    explicit Sequence(std::vector<Ptr<Action>> actions);
    static Sequence* create(std::initializer_list<Action*> actions);
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    void stepWithin(Ticks dt) override { actions_[index_]->stepWithin(dt); }
    Ticks untilNextEvent() const override;
    void stop() override;
    Action* clone() const override;
    Ticks durationTicks() const override;

  private:
    // Done once every action has run (at once for none).
    void settle() { done_ = index_ >= actions_.size(); }
    std::vector<Ptr<Action>> actions_;
    std::size_t index_ = 0;
};

// Actions side by side; done when the longest is.
class Spawn : public Action {
  public:
    explicit Spawn(std::vector<Ptr<Action>> actions);
    static Spawn* create(std::initializer_list<Action*> actions);
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    void stepWithin(Ticks dt) override;
    Ticks untilNextEvent() const override;
    void stop() override;
    Action* clone() const override;
    Ticks durationTicks() const override;

  private:
    // Done when every action in it is: counted as they finish (only its own steps and start
    // move them), so asking needs no walk over them.
    void countDone();
    std::vector<Ptr<Action>> actions_;
    std::size_t doneCount_ = 0;
};

// The inner action `times` times in a row, restarted each time.
class Repeat : public Action {
  public:
    Repeat(Action* inner, int times) : prototype_(inner), times_(times) { done_ = times_ <= 0; }
    static Repeat* create(Action* inner, int times) { return make<Repeat>(inner, times); }
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;
    void stepWithin(Ticks dt) override { current_->stepWithin(dt); }
    Ticks untilNextEvent() const override;
    void stop() override;
    Action* clone() const override { return create(prototype_->clone(), times_); }
    Ticks durationTicks() const override { return prototype_->durationTicks() * times_; }

  private:
    Ptr<Action> prototype_;
    Ptr<Action> current_;
    int times_;
    int finished_ = 0;  // runs of the inner action so far
};

class RepeatForever : public Action {
  public:
    explicit RepeatForever(Action* inner)
        : prototype_(inner), loopTicks_(inner ? inner->durationTicks() : 0) {}
    static RepeatForever* create(Action* inner) { return make<RepeatForever>(inner); }
    void startWithTarget(Node* target) override;
    Ticks step(Ticks dt) override;  // never done
    void stepWithin(Ticks dt) override;
    Ticks untilNextEvent() const override;
    void stop() override;
    Action* clone() const override { return create(prototype_->clone()); }
    Ticks durationTicks() const override { return kNever; }

  private:
    Ptr<Action> prototype_;
    Ptr<Action> current_;
    Ticks loopTicks_;  // the inner action's duration, fixed once it is made
};

}  // namespace engine
