/*
 * Appends each play request to a list and returns its id, counted up from 1.
 */
#include "engine/audio/null_audio.h"

namespace engine {

int NullAudio::play(const std::string& file, bool loop, float volume) {
    int id = nextId_++;
    plays_.push_back({file, loop, volume, id});
    return id;
}

void NullAudio::clear() {
    plays_.clear();
    pauses_ = resumes_ = stops_ = 0;
}

}  // namespace engine
