#pragma once
// Engine-internal: how each engine module keeps its service in the current context. Only the
// engine's own sources include this; games and hosts reach services through their shared().

#include <cstdio>
#include <cstdlib>

#include "engine/context/context.h"

namespace engine::detail {

// One entry per engine service, in the order a context tears them down.
enum class Service : int {
    Director,   // scenes, scheduler, actions, events: their nodes go first
    TextInput,  // the focused text field and the keyboard hook
    Pool,       // the autorelease pool, drained before the caches go
    Textures,
    Fonts,
    Audio,
    Bridge,
    Host,   // the application object and the host services
    Nodes,  // node numbering
    Settings,
    Files,
    Random,
    Count
};
static_assert(static_cast<int>(Service::Count) <= Context::kServiceSlots);

struct ServiceAccess {
    static void* find(const Context& c, Service which) {
        return c.slots_[static_cast<int>(which)].object;
    }
    static void keep(Context& c, Service which, void* object, void (*destroy)(void*)) {
        auto& slot = c.slots_[static_cast<int>(which)];
        slot.object = object;
        slot.destroy = destroy;
    }
};

// The current context's service of type T, made by make() on first use.
template <class T, class Make>
T& currentService(Service which, Make make) {
    Context& c = Context::current();
    if (void* found = ServiceAccess::find(c, which)) return *static_cast<T*>(found);
    T* made = make();
    ServiceAccess::keep(c, which, made, [](void* p) { delete static_cast<T*>(p); });
    return *made;
}

template <class T>
T& currentService(Service which) {
    return currentService<T>(which, [] { return new T; });
}

}  // namespace engine::detail
