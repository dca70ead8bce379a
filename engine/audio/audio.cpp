#include "engine/audio/audio.h"

#include "engine/audio/null_audio.h"

namespace engine {

namespace {
AudioEngine* installed = nullptr;
}

AudioEngine& audio() {
    return installed ? *installed : NullAudio::fallback();
}

void setAudio(AudioEngine* engine) {
    installed = engine;
}

}  // namespace engine
