#include "engine/core/ref.h"

#include "engine/context/internal/services.h"

namespace engine {

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::shared() {
    return detail::currentService<AutoreleasePool>(detail::Service::Pool);
}

AutoreleasePool::~AutoreleasePool() {
    drain();
}

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others: loop until empty.
    std::vector<Ref*> batch;
    while (!objects_.empty()) {
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
        batch.clear();
    }
    // The pool fills about as much every frame: it keeps its room for the next one.
    if (batch.capacity() > objects_.capacity()) objects_.swap(batch);
}

}  // namespace engine
