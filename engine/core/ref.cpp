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
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

}  // namespace engine
