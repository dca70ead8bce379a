#pragma once
// Sound effects through SDL_mixer (Debian's build decodes MP3). Decoded sounds are kept, so a
// card sound played fifty times per game is read from disk once. The device is opened by the
// first sound played, and SDL_mixer itself is loaded then. Without a sound device (or without
// the library) the player stays silent and says so once.

#include <map>
#include <set>
#include <string>

#include "engine/audio/audio.h"

struct Mix_Chunk;

namespace desktop {

struct Mixer;

class SdlAudio : public engine::AudioEngine {
  public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // The device is open (after the first sound played, when there is one).
    bool isOpen() const { return open_; }
    int play(const std::string& file, bool loop = false, float volume = 1.0f) override;
    void pauseAll() override;
    void resumeAll() override;
    void stopAll() override;

  private:
    Mix_Chunk* load(const std::string& file);
    bool openDevice();  // once; false when there is no device

    const Mixer* mix_ = nullptr;  // SDL_mixer's functions, once the device was asked for
    bool subsystem_ = false;  // SDL's audio part was started here
    bool open_ = false;
    bool tried_ = false;
    int nextId_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> reported_;  // files already said to be missing
};

}  // namespace desktop
