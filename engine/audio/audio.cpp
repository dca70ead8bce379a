#include "engine/audio/audio.h"

#include "engine/audio/null_audio.h"
#include "engine/context/internal/services.h"

namespace engine {

namespace {
// Per engine context: what the host installed, and the recorder that answers without one.
struct AudioService {
    AudioEngine* installed = nullptr;
    NullAudio fallback;
};
AudioService& service() {
    return detail::currentService<AudioService>(detail::Service::Audio);
}
}  // namespace

NullAudio& NullAudio::fallback() {
    return service().fallback;
}

AudioEngine& audio() {
    AudioService& s = service();
    return s.installed ? *s.installed : s.fallback;
}

void setAudio(AudioEngine* engine) {
    service().installed = engine;
}

}  // namespace engine
