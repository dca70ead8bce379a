#pragma once
// An audio engine that plays nothing and records every request, for tests, the headless
// driver and hosts without sound.

#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

struct PlayRecord {
    std::string file;
    bool loop = false;
    float volume = 1.0f;
    int id = 0;
    bool operator==(const PlayRecord&) const = default;
};

class NullAudio : public AudioEngine {
  public:
    int play(const std::string& file, bool loop = false, float volume = 1.0f) override;
    void pauseAll() override { ++pauses_; }
    void resumeAll() override { ++resumes_; }
    void stopAll() override { ++stops_; }

    const std::vector<PlayRecord>& plays() const { return plays_; }
    int pauseCount() const { return pauses_; }
    int resumeCount() const { return resumes_; }
    int stopCount() const { return stops_; }

    // Forgets the record; ids keep counting up so they stay unique for the process.
    void clear();

    // The one that answers when no host gave a player (one per engine context).
    static NullAudio& fallback();

  private:
    std::vector<PlayRecord> plays_;
    int nextId_ = 1;
    int pauses_ = 0, resumes_ = 0, stops_ = 0;
};

}  // namespace engine
