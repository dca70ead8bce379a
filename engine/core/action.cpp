/*
 * Runs timed actions by passing ticks down a tree and unused ticks back up. A leaf either turns
 * elapsed time into a progress value for update() or fires once, while the composites step their
 * children and decide what the leftover goes to. Starting resets the run state and, for most
 * tweens, records the node's present values, so an action must be started before it is stepped and
 * can be started again. A callback may stop its own tree in the middle of a step, which is why
 * composites hold a reference to themselves and look at stopped_ after each child's step.
 */
#include "engine/core/action.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    stopped_ = false;
    // Drops the note of the previous run, which would be wrong for a restarted action.
    nextNoted_ = -1;
}

void Action::stop() {
    // Only raises the flag; done_ stays as it is, and a composite in the middle of a step notices
    // the flag when its child returns.
    stopped_ = true;
}

// --- IntervalAction ---------------------------------------------------------------------------

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

Ticks IntervalAction::step(Ticks dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        // With 8 of 10 ticks elapsed, a step of 5 returns 3. A zero duration always ends here, so
        // progress() never divides by zero on this path.
        Ticks leftover = elapsed_ - duration_;
        elapsed_ = duration_;
        done_ = true;
        update(1.0f);
        return leftover;
    }
    update(progress());
    return 0;
}

void IntervalAction::stepWithin(Ticks dt) {
    // No end check: the caller promises that dt is less than the time remaining.
    elapsed_ += dt;
    update(progress());
}

// --- InstantAction ----------------------------------------------------------------------------

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

Ticks InstantAction::step(Ticks dt) {
    if (!done_) {
        // Set before execute(), so that a restart made from inside the callback is not overwritten
        // afterwards.
        done_ = true;
        execute();
    }
    return dt;
}

void CallFunc::execute() {
    // Calling an empty std::function would throw; without one the action simply finishes.
    if (!fn_) return;
    // The callback may stop the target and so drop this action: it stays until the call is over.
    Ptr<Action> keep(this);
    fn_();
}

// --- Tweens -----------------------------------------------------------------------------------

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveTo::update(float t) {
    target_->setPosition(from_ + (to_ - from_) * t);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getPosition();
}
void MoveBy::update(float t) {
    target_->setPosition(from_ + by_ * t);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

void ScaleBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    // The end value is from times by: scale 2 with factor 1.5 passes 2.5 halfway and ends at 3.
    target_->setScale(fromX_ + (fromX_ * byX_ - fromX_) * t, fromY_ + (fromY_ * byY_ - fromY_) * t);
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getRotation();
    // Brings the difference into (-180, 180]: from 350 to 10 gives -340, then +20. An exact half
    // turn always goes the positive way.
    float diff = std::fmod(to_ - from_, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff <= -180.0f) diff += 360.0f;
    delta_ = diff;
}
void RotateTo::update(float t) {
    // The end sets to_ itself, since from_ + delta_ may be a full turn away, such as 370 for 10.
    target_->setRotation(t >= 1.0f ? to_ : from_ + delta_ * t);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getRotation();
}
void RotateBy::update(float t) {
    target_->setRotation(from_ + by_ * t);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // An easing curve can push t outside [0, 1]: fading 0 to 255 at t = 1.0877 gives about 277,
    // which would wrap in eight bits without the clamp.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    from_ = target->getPosition();
}
void JumpBy::update(float t) {
    // Position within the current hop, from 0 to 1. With two jumps, t = 0.25 gives 0.5, where the
    // parabola below reaches the full height. No jumps means a straight slide.
    float frac = jumps_ > 0 ? std::fmod(t * static_cast<float>(jumps_), 1.0f) : 0.0f;
    if (t >= 1.0f) frac = 0;  // land exactly
    float hop = height_ * 4.0f * frac * (1.0f - frac);
    target_->setPosition(from_.x + by_.x * t, from_.y + by_.y * t + hop);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs from_, which the base start has just recorded; by_ is worked out anew at each start.
    by_ = to_ - from_;
}

// --- Easing -----------------------------------------------------------------------------------

namespace ease {
constexpr float kOvershoot = 1.70158f;
float backIn(float t) {
    // Dips below 0 before rising: t = 0.5 gives about -0.088.
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}
float backOut(float t) {
    // Mirror image of backIn, passing 1 before settling: t = 0.5 gives about 1.088.
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}
}  // namespace ease

EaseAction::EaseAction(IntervalAction* inner, float (*curve)(float))
    : IntervalAction(inner->getDuration()), inner_(inner), curve_(curve) {
    // Takes the exact ticks, because the base constructor got them by way of float seconds, which
    // can round.
    duration_ = inner->durationTicks();
}
void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}
void EaseAction::update(float t) {
    // The inner tween is driven by update() alone, so its own elapsed time and done_ do not move.
    // The end bypasses the curve, whose rounding could miss 1.
    inner_->update(t >= 1.0f ? 1.0f : curve_(t));
}
void EaseAction::stop() {
    inner_->stop();
    IntervalAction::stop();
}
Action* EaseAction::clone() const {
    return make<EaseAction>(static_cast<IntervalAction*>(inner_->clone()), curve_);
}

// --- Sequence ---------------------------------------------------------------------------------

Sequence::Sequence(std::vector<Ptr<Action>> actions) : actions_(std::move(actions)) {
    // An empty sequence counts as done even before it is started.
    settle();
}

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    std::vector<Ptr<Action>> list;
    list.reserve(actions.size());
    for (Action* a : actions)
        if (a) list.emplace_back(a);
    return make<Sequence>(std::move(list));
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    index_ = 0;
    settle();
    // Only the first action starts here. Later ones start when their turn comes, so they record
    // the node as their predecessor left it.
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

Ticks Sequence::step(Ticks dt) {
    Ptr<Action> keep(this);  // a callback inside may stop and drop this sequence (and its list)
    while (index_ < actions_.size()) {
        Action* current = actions_[index_].get();
        // Two delays of 5 stepped by 7: the first returns 2 and the second uses them. Instants
        // return dt whole, so several can fire in one step.
        dt = current->step(dt);
        if (stopped_) return 0;
        if (!current->isDone()) return 0;
        ++index_;
        settle();
        if (index_ < actions_.size()) actions_[index_]->startWithTarget(target_);
    }
    return dt;
}

Ticks Sequence::untilNextEvent() const {
    return index_ < actions_.size() ? actions_[index_]->untilNextEvent() : kNever;
}

void Sequence::stop() {
    if (index_ < actions_.size()) actions_[index_]->stop();
    Action::stop();
}

Action* Sequence::clone() const {
    std::vector<Ptr<Action>> list;
    list.reserve(actions_.size());
    for (const auto& a : actions_) list.emplace_back(a->clone());
    return make<Sequence>(std::move(list));
}

Ticks Sequence::durationTicks() const {
    Ticks total = 0;
    for (const auto& a : actions_) {
        Ticks d = a->durationTicks();
        // One endless action makes the whole endless; kNever must not enter the sum.
        if (d == kNever) return kNever;
        total += d;
    }
    return total;
}

// --- Spawn ------------------------------------------------------------------------------------

Spawn::Spawn(std::vector<Ptr<Action>> actions) : actions_(std::move(actions)) {
    countDone();
}

void Spawn::countDone() {
    doneCount_ = static_cast<std::size_t>(
        std::count_if(actions_.begin(), actions_.end(), [](const auto& a) { return a->isDone(); }));
    done_ = doneCount_ == actions_.size();
}

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    std::vector<Ptr<Action>> list;
    list.reserve(actions.size());
    for (Action* a : actions)
        if (a) list.emplace_back(a);
    return make<Spawn>(std::move(list));
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : actions_) a->startWithTarget(target);
    // Counted rather than zeroed, as a child can be done from its start, such as an empty
    // sequence.
    countDone();
}

Ticks Spawn::step(Ticks dt) {
    Ptr<Action> keep(this);
    Ticks leftover = dt;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        Action* a = actions_[i].get();
        if (a->isDone()) continue;
        // The smallest leftover belongs to the child that ran longest: a step of 10 with 4 and 7
        // ticks remaining leaves min(6, 3) = 3.
        leftover = std::min(leftover, a->step(dt));
        if (a->isDone()) {
            ++doneCount_;
            done_ = doneCount_ == actions_.size();
        }
        if (stopped_) return 0;
    }
    return done_ ? leftover : 0;
}

void Spawn::stepWithin(Ticks dt) {
    for (const auto& a : actions_)
        if (!a->isDone()) a->stepWithin(dt);
}

Ticks Spawn::untilNextEvent() const {
    Ticks next = kNever;
    for (const auto& a : actions_)
        if (!a->isDone()) next = std::min(next, a->untilNextEvent());
    return next;
}

void Spawn::stop() {
    for (auto& a : actions_) a->stop();
    Action::stop();
}

Action* Spawn::clone() const {
    std::vector<Ptr<Action>> list;
    list.reserve(actions_.size());
    for (const auto& a : actions_) list.emplace_back(a->clone());
    return make<Spawn>(std::move(list));
}

Ticks Spawn::durationTicks() const {
    Ticks longest = 0;
    for (const auto& a : actions_) longest = std::max(longest, a->durationTicks());
    return longest;
}

// --- Repeat -----------------------------------------------------------------------------------

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    finished_ = 0;
    done_ = times_ <= 0;
    // Every round restarts this same object, so the inner action's start has to reset all of its
    // run state.
    current_ = prototype_;
    if (times_ > 0) current_->startWithTarget(target);
}

Ticks Repeat::step(Ticks dt) {
    Ptr<Action> keep(this);
    while (finished_ < times_) {
        // Leftover ticks flow into the next round, so one long step can complete several.
        dt = current_->step(dt);
        if (stopped_) return 0;
        if (!current_->isDone()) return 0;
        ++finished_;
        done_ = finished_ >= times_;
        if (finished_ < times_) current_->startWithTarget(target_);
    }
    return dt;
}

Ticks Repeat::untilNextEvent() const {
    return done_ ? kNever : current_->untilNextEvent();
}

void Repeat::stop() {
    // Not set until the first start.
    if (current_) current_->stop();
    Action::stop();
}

// --- RepeatForever ----------------------------------------------------------------------------

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = prototype_;
    current_->startWithTarget(target);
}

Ticks RepeatForever::step(Ticks dt) {
    Ptr<Action> keep(this);
    // Zero-length loops would never let time pass: they run once per step instead.
    bool instantLoop = loopTicks_ == 0;
    for (;;) {
        dt = current_->step(dt);
        if (stopped_) return 0;
        if (!current_->isDone()) return 0;
        current_->startWithTarget(target_);
        // With no ticks left, the new round waits for the next step; going on would step it by 0
        // and already fire an instant at its head.
        if (instantLoop || dt == 0) return 0;
    }
}

void RepeatForever::stepWithin(Ticks dt) {
    // A loop of instant actions fires at every step, whatever the step.
    if (loopTicks_ == 0) {
        step(dt);
    } else {
        current_->stepWithin(dt);
    }
}

Ticks RepeatForever::untilNextEvent() const {
    Ticks next = current_->untilNextEvent();
    // A loop of instant actions has no moment of its own to wait for.
    return (next == 0 && loopTicks_ == 0) ? kNever : next;
}

void RepeatForever::stop() {
    if (current_) current_->stop();
    Action::stop();
}

}  // namespace engine
