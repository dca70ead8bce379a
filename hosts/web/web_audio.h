#pragma once
// Sound effects through Web Audio: the page decodes the same MP3 files the other hosts play
// (read from the virtual file system the assets were unpacked into) and keeps each decoded
// buffer. Browsers start an audio context suspended; the page resumes it on the first touch.

#include <string>

#include "engine/audio/audio.h"

namespace web {

class WebAudio : public engine::AudioEngine {
  public:
    int play(const std::string& file, bool loop, float volume) override;
    void pauseAll() override;
    void resumeAll() override;
    void stopAll() override;

  private:
    int nextId_ = 1;
};

}  // namespace web
