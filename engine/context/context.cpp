#include "engine/context/context.h"

#include <atomic>

namespace engine {

constinit thread_local Context* Context::current_ = nullptr;

Context& Context::defaultContext() {
    // Never destroyed: nodes freed during process exit still reach its services safely.
    static Context* context = new Context;
    return *context;
}

Context::Context() = default;

Context::~Context() {
    Context* before = &current();
    switchTo(this);  // the services freed below reach this context's others
    for (auto it = locals_.rbegin(); it != locals_.rend(); ++it) it->state->leave();
    // One going may ask for another, even make one: it goes once it is out of the list, and
    // nothing kept of the list is left to find it.
    while (!locals_.empty()) {
        localSlots_.clear();
        Local last = std::move(locals_.back());
        locals_.pop_back();
    }
    localSlots_.clear();
    // A service torn down may touch another once more (a freed node unschedules itself), which
    // can make it again: go round until every slot stays empty.
    for (bool any = true; any;) {
        any = false;
        for (Slot& slot : slots_) {
            if (!slot.object) continue;
            any = true;
            void* object = slot.object;
            auto destroy = slot.destroy;
            destroy(object);
            if (slot.object == object) slot = {};
        }
    }
    current_ = before == this ? nullptr : before;
    current().enterLocals();
}

void Context::switchTo(Context* next) {
    Context& now = current();
    if (&now == next) return;
    now.leaveLocals();
    current_ = next;
    next->enterLocals();
}

void Context::makeCurrent() {
    switchTo(this);
}

Context::Scope::Scope(Context& context) : previous_(&current()) {
    switchTo(&context);
}

Context::Scope::~Scope() {
    switchTo(previous_);
}

ContextLocal* Context::findLocal(const std::type_info& key) const {
    for (const Local& l : locals_)
        if (*l.key == key) return l.state.get();
    return nullptr;
}

std::size_t Context::newLocalSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Context::rememberLocal(std::size_t slot, ContextLocal* state) {
    if (localSlots_.size() <= slot) localSlots_.resize(slot + 1);
    localSlots_[slot] = state;
}

ContextLocal& Context::addLocal(const std::type_info& key, std::unique_ptr<ContextLocal> state) {
    locals_.push_back({&key, std::move(state)});
    return *locals_.back().state;
}

void Context::enterLocals() {
    for (Local& l : locals_) l.state->enter();
}

void Context::leaveLocals() {
    for (auto it = locals_.rbegin(); it != locals_.rend(); ++it) it->state->leave();
}

}  // namespace engine
