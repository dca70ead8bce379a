#pragma once
// Sound effects and music. The host installs a real player; without one, a NullAudio that
// only records what was asked of it answers, so the game runs the same everywhere.

#include <string>

namespace engine {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    // Starts a sound file (found through FileUtils by the player); returns an id for it,
    // or -1 when it cannot be played. Volume is 0..1.
    virtual int play(const std::string& file, bool loop = false, float volume = 1.0f) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void stopAll() = 0;
};

// The current engine context's player. setAudio(nullptr) returns to its recording NullAudio.
// The engine does not own what is installed: it must outlive its use.
AudioEngine& audio();
void setAudio(AudioEngine* engine);

}  // namespace engine
