#include "hosts/desktop/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "engine/io/file_utils.h"

namespace desktop {

// SDL_mixer, and the dozen codec and sound-server libraries under it, are loaded with the first
// sound rather than when the program starts: a window that plays nothing yet (its first frame, a
// screenshot) neither maps them nor runs their start-up code.
#define VESKA_MIXER_FUNCTIONS(X)                                                        \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(HaltChannel)       \
        X(FreeChunk) X(LoadWAV) X(PlayChannel) X(Volume) X(Pause) X(Resume)

struct Mixer {
#define VESKA_MIXER_POINTER(name) decltype(&Mix_##name) name = nullptr;
    VESKA_MIXER_FUNCTIONS(VESKA_MIXER_POINTER)
#undef VESKA_MIXER_POINTER
};

namespace {

// The process's one copy, loaded once (never unloaded: its decoders may hold threads). Null,
// with *error, when the library or one of its functions is missing.
const Mixer* loadMixer(std::string* error) {
    static std::string failure;
    static const Mixer* loaded = []() -> const Mixer* {
        void* library = SDL_LoadObject(VESKA_SDL_MIXER_LIBRARY);
        if (!library) {
            failure = SDL_GetError();
            return nullptr;
        }
        static Mixer m;
#define VESKA_MIXER_LOOKUP(name)                                                        \
    m.name = reinterpret_cast<decltype(m.name)>(SDL_LoadFunction(library, "Mix_" #name)); \
    if (!m.name) {                                                                      \
        failure = VESKA_SDL_MIXER_LIBRARY " lacks Mix_" #name;                          \
        return nullptr;                                                                 \
    }
        VESKA_MIXER_FUNCTIONS(VESKA_MIXER_LOOKUP)
#undef VESKA_MIXER_LOOKUP
        return &m;
    }();
    if (!loaded && error) *error = failure;
    return loaded;
}

}  // namespace

// The device opens with the first sound: a game that plays none (a scripted run, a
// screenshot) never waits for the device, nor for it to drain when it closes.
SdlAudio::SdlAudio() = default;

bool SdlAudio::openDevice() {
    if (open_ || tried_) return open_;
    tried_ = true;
    std::string why;
    mix_ = loadMixer(&why);
    if (!mix_) {
        std::fprintf(stderr, "[audio] no sound library (%s); playing silently\n", why.c_str());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "[audio] no sound device (%s); playing silently\n", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    mix_->Init(MIX_INIT_MP3);
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "[audio] cannot open the sound device (%s); playing silently\n",
                     Mix_GetError());
        return false;
    }
    mix_->AllocateChannels(16);  // deal sounds overlap; sixteen voices is plenty
    open_ = true;
    return true;
}

SdlAudio::~SdlAudio() {
    if (open_) mix_->HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) mix_->FreeChunk(chunk);
    if (open_) mix_->CloseAudio();
    if (subsystem_) {
        mix_->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Mix_Chunk* SdlAudio::load(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) return found->second;
    std::string path = engine::FileUtils::shared().fullPathFor(file);
    Mix_Chunk* chunk = path.empty() ? nullptr : mix_->LoadWAV(path.c_str());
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
    int channel = mix_->PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1;  // every voice busy: this one is dropped
    mix_->Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    return nextId_++;
}

void SdlAudio::pauseAll() {
    if (open_) mix_->Pause(-1);
}
void SdlAudio::resumeAll() {
    if (open_) mix_->Resume(-1);
}
void SdlAudio::stopAll() {
    if (open_) mix_->HaltChannel(-1);
}

}  // namespace desktop
