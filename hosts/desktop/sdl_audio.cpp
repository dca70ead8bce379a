#include "hosts/desktop/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "engine/io/file_utils.h"

namespace desktop {

// The device opens with the first sound: a session that plays none (a scripted run, a
// screenshot) never waits for the device, nor for it to drain when it closes.
SdlAudio::SdlAudio() = default;

bool SdlAudio::openDevice() {
    if (open_ || tried_) return open_;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "[audio] no sound device (%s); playing silently\n", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "[audio] cannot open the sound device (%s); playing silently\n",
                     Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(16);  // deal sounds overlap; sixteen voices is plenty
    open_ = true;
    return true;
}

SdlAudio::~SdlAudio() {
    if (open_) Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    if (open_) Mix_CloseAudio();
    if (subsystem_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Mix_Chunk* SdlAudio::load(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) return found->second;
    std::string path = engine::FileUtils::shared().fullPathFor(file);
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!chunk) {
        if (reported_.insert(file).second)
            std::fprintf(stderr, "[audio] cannot play \"%s\": %s\n", file.c_str(),
                         path.empty() ? "not found in the asset folders" : Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(file, chunk);
    return chunk;
}

int SdlAudio::play(const std::string& file, bool loop, float volume) {
    if (!openDevice()) return -1;
    Mix_Chunk* chunk = load(file);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1;  // every voice busy: this one is dropped
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    return nextId_++;
}

void SdlAudio::pauseAll() {
    if (open_) Mix_Pause(-1);
}
void SdlAudio::resumeAll() {
    if (open_) Mix_Resume(-1);
}
void SdlAudio::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

}  // namespace desktop
